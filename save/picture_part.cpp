#include "save/picture_part.h"

#include <any>

#include "pictures/picture_list.h"
#include "pictures/picture_save.h"

SavePart PictureSavePart() {
  SavePart part;
  part.makeFresh = [] { return std::any(PictureList{}); };
  part.copyLive = [] { return std::any(PictureList(gPictureList)); };
  part.write = [](const std::any& record, SaveBuffer& buffer) {
    WriteHeldOrFresh<PictureList>(record, buffer, SavePictureList, [] { return PictureList{}; });
  };
  part.read = [](std::any& record, SaveBuffer& buffer, SaveReadForm form) {
    // A snapshot grown to more parts than it was built with has empty slots.
    auto* list = std::any_cast<PictureList>(&record);
    if (list == nullptr) list = &record.emplace<PictureList>();
    // A cached list never held images of its own: nothing to release.
    list->Reset(false);
    return LoadPictureList(
        *list, buffer,
        form == SaveReadForm::kLive ? PictureReadForm::kLive : PictureReadForm::kCached);
  };
  part.readLive = [](SaveBuffer& buffer) {
    return LoadPictureList(gPictureList, buffer, PictureReadForm::kLive);
  };
  return part;
}
