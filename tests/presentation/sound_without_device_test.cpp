#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/sound/sound_mixer.h"
#include "platform/sound/sounds.h"
#include "tests/presentation/sound_manager_fixture.h"
#include "tests/support/scoped_env.h"

namespace sound_without_device {

using zark::test::ScopedEnv;
using zark::test::SoundManagerTest;

// Opens the sound output as on a machine where no audio driver starts.
bool OpenOutputWithoutADriver() {
  ScopedEnv env;
  env.Set("SDL_AUDIODRIVER", "no-such-driver");
  return OpenSoundOutput();
}

// Without a sound device the game runs silent, but its effects still end in
// their time: the copies that tagged effects make are given back, not kept
// playing for the rest of the run.
TEST_F(SoundManagerTest, WithoutASoundDeviceFinishedEffectsAreGivenBack) {
  EXPECT_TRUE(OpenOutputWithoutADriver());
  for (int i = 0; i < 3; ++i) PlaySound(2, 0, 0, 0, 5);
  const int copy = gSoundManager.playingSe.front().handle;
  for (int i = 0; i < 300 && !gSoundManager.playingSe.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Frames(1);
  }
  EXPECT_TRUE(gSoundManager.playingSe.empty());
  EXPECT_EQ(IsSoundPlaying(copy), -1) << "given back";
  CloseSoundOutput();
}

}  // namespace sound_without_device
