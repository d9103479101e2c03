// The two full-screen images that scroll with the map: the distant view
// drawn under everything and the fog drawn over the map and characters.
#pragma once

#include <cstdint>

// The fields the two layers share; positions and accumulators in 1/8 pixels.
struct ScrollLayerState {
  std::int32_t Number = -1;  // the number setting the layer was built for
  std::int32_t Image = -1;   // graphic-cache entry
  std::int32_t Width = 2;
  std::int32_t Height = 2;
  std::int32_t DrawX = 0;  // 0 <= value < 8 × Width
  std::int32_t DrawY = 0;
  std::int64_t AccumX = 0;
  std::int64_t AccumY = 0;
};

struct PanoramaLayer : ScrollLayerState {
  void UpdateScroll();
  void Draw();
  void ChangePanorama();
  void LoadPanoramaImage();
};

struct FogLayer : ScrollLayerState {
  // Also sets the fog's parallax divisor to 0.
  FogLayer();
  void UpdateScroll();
  void Draw();
  void ChangeFog();
  void LoadFogImage();
};
