#pragma once

#include "platform/runtime/HostObject.h"
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Delegate.h"

// The scripts' path helpers: file names and suffixes of URLs, and the lookup
// of a file first in the persistent folder and then in the packaged folder.
// Static; no network. Main thread only.
class KX_Utils {
  PLATFORM_CLASS_NAME("KX_Utils")

 public:
  KX_Utils() = delete;

  using Action = platform::Delegate<void()>;

  // Whether the last lookup found its file (or folder) in the persistent
  // folder. The scripts may read and write it.
  static bool currPersistentExist;

  // The suffix without dots: from the last "." before the first "?" up to
  // it, or from the last "." to the end. An empty URL gives the empty text;
  // one without a "." in that stretch throws std::invalid_argument.
  static std::string GetURLFileSuffix(std::string_view url);
  // The name after the last "/" or "\" without its last extension.
  static std::string GetURLFileName(std::string_view url);
  // GetURLFileName with every "." turned into "_".
  static std::string GetKeyURLFileName(std::string_view url);
  // The name after the last "/" or "\", extension and query included.
  static std::string GetURLFullFileName(std::string_view url);

  // Persistent folder + "/" + the relative path when a file is there, else
  // packaged folder + "/" + the path (unchecked); "file://" in front unless
  // the result already holds "://". Sets currPersistentExist.
  static std::string GetFileFullPath(std::string_view absolutePath);
  // The same lookup as a plain path.
  static std::string GetFileFullPathNoProtocol(std::string_view absolutePath);
  // The same lookup for a folder.
  static std::string GetDirectoryFullPathNoProtocol(std::string_view absolutePath);
  // "Android/" + name; a rooted name as it is; "Android" for the empty name.
  static std::string GetAssetPath(std::string_view name);
  // GetFileFullPath(GetAssetPath(assetPath)).
  static std::string GetAssetFullPath(std::string_view assetPath);
  // The persistent folder.
  static std::string dataPath();
  static std::string GetPlatformFolderForAssetBundles() { return "Android"; }

  // Reclaims unreferenced script memory now (a full collection of the
  // current environment, when there is one).
  static void Collect();
  // Calls each entry in turn; an empty entry is passed over. A callback may
  // change the list: when the list is then no longer than the index the run
  // stops, and when another callback now stands at the index it runs next
  // without the index moving on. Nothing for an absent list.
  static void Execute(std::vector<Action>* list);
};
