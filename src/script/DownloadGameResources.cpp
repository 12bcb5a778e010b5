#include "script/DownloadGameResources.h"

#include <memory>

platform::Handle<DownloadGameResources> DownloadGameResources::intance;
bool DownloadGameResources::GamblersDuel = false;

void DownloadGameResources::Awake() {
  intance = std::static_pointer_cast<DownloadGameResources>(shared_from_this());
}
