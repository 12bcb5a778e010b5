#include "platform/archive/Zip.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <set>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "platform/engine/ErrorText.h"
#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/FileDescriptor.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kReadBlock = 128 * 1024;
constexpr std::size_t kCopyBlock = 64 * 1024;

// Entry names are UTF-8 whatever the process locale. Writing, the archive's
// own option says so (names go out as UTF-8 with the zip's UTF-8 flag).
// Reading has no such option that helps: libarchive converts every name to
// the calling thread's locale character set, and a name that set cannot hold
// (any name outside ASCII in the "C" locale, most in a Latin-1 one) is lost.
// So while an archive is read the calling thread (only it: the process locale
// is not touched) uses a UTF-8 locale, in which the conversion is a copy.
class ThreadUtf8Locale {
 public:
  ThreadUtf8Locale() : locale_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {
    if (locale_ != nullptr) previous_ = ::uselocale(locale_);
  }
  ~ThreadUtf8Locale() {
    if (locale_ == nullptr) return;
    ::uselocale(previous_);
    ::freelocale(locale_);
  }
  ThreadUtf8Locale(const ThreadUtf8Locale&) = delete;
  ThreadUtf8Locale& operator=(const ThreadUtf8Locale&) = delete;

 private:
  locale_t locale_;
  locale_t previous_ = nullptr;
};

struct ReaderDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterDeleter {
  void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryDeleter {
  void operator()(archive_entry* e) const { archive_entry_free(e); }
};

std::string ArchiveError(archive* a) {
  const char* text = archive_error_string(a);
  return text != nullptr ? LibraryText(text) : "unknown archive error";
}

// Why an archive that libarchive would not open is not one, in the terms of
// what the file holds: libarchive says "Unrecognized archive format" for a
// cut-off zip as for any other file, because it looks for the zip's central
// directory at the end.
std::string UnopenableArchive(const fs::path& path, std::uint64_t size, archive* a) {
  if (size == 0) return "the archive is empty";
  char head[4] = {};
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  const bool zipStart = fd.get() >= 0 && ::read(fd.get(), head, sizeof head) == static_cast<ssize_t>(sizeof head) &&
                        head[0] == 'P' && head[1] == 'K' && (head[2] == 3 || head[2] == 5) && (head[3] == 4 || head[3] == 6);
  if (zipStart) return "the archive is truncated or damaged: its central directory is missing or unreadable";
  return "not a zip archive (" + ArchiveError(a) + ")";
}

// Why a name may not be written, or empty when it may. Zip names use "/",
// but some tools write "\", and a "..\" would climb on the platforms that
// read it as a separator, so both split parts here.
std::string UnsafeName(std::string_view name) {
  if (name.empty()) return "it has no name";
  if (name.front() == '/' || name.front() == '\\') return "it is rooted";
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    return "it is rooted";
  }
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return "it holds a \"..\" part";
    start = end + 1;
  }
  return {};
}

// The "/"-separated parts of a name, without empty and "." parts.
std::vector<std::string> Parts(std::string_view name) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

class Unpacker {
 public:
  Unpacker(const fs::path& archivePath, const fs::path& folder, const UnzipOptions& options)
      : archivePath_(archivePath), root_(folder), options_(options) {}

  ZipResult Run() {
    if (options_.namePrefix.find_first_of("/\\") != std::string::npos) {
      return Fail("the name prefix " + QuoteInput(options_.namePrefix) + " holds a separator");
    }
    std::error_code ec;
    total_ = fs::file_size(archivePath_, ec);
    if (ec) return Fail("cannot read the archive: " + ec.message());
    fs::create_directories(root_, ec);
    if (ec || !fs::is_directory(root_)) return Fail("cannot create the folder " + root_.string() + ": " + ec.message());

    reader_.reset(archive_read_new());
    if (!reader_) return Fail("out of memory");
    archive_read_support_format_zip_seekable(reader_.get());
    if (archive_read_open_filename(reader_.get(), archivePath_.c_str(), kReadBlock) != ARCHIVE_OK) {
      return Fail(UnopenableArchive(archivePath_, total_, reader_.get()));
    }

    while (true) {
      archive_entry* entry = nullptr;
      const int rc = archive_read_next_header(reader_.get(), &entry);
      if (rc == ARCHIVE_EOF) break;
      if (rc < ARCHIVE_WARN) return Fail(ArchiveError(reader_.get()));
      const char* utf8 = archive_entry_pathname_utf8(entry);
      const char* raw = utf8 != nullptr ? utf8 : archive_entry_pathname(entry);
      const std::string name = raw != nullptr ? raw : "";
      Report(name);
      if (!Entry(entry, name)) return Fail(error_);
    }
    position_ = total_;
    if (options_.progress) options_.progress("", total_, total_);
    result_.ok = true;
    return std::move(result_);
  }

 private:
  ZipResult Fail(const std::string& why) {
    result_.ok = false;
    result_.error = why;
    Log::Error("Unzip of " + archivePath_.string() + " failed: " + why);
    return std::move(result_);
  }

  void Refuse(const std::string& name, const std::string& why) {
    Log::Warning("Unzip of " + archivePath_.string() + " skipped the entry " + QuoteInput(name) + ": " + why);
    result_.refused.push_back(name);
  }

  void Report(std::string_view name) {
    if (!options_.progress) return;
    const auto at = archive_filter_bytes(reader_.get(), -1);
    if (at > 0) position_ = std::max(position_, std::min<std::uint64_t>(static_cast<std::uint64_t>(at), total_));
    options_.progress(name, position_, total_);
  }

  // One entry; false (with error_ set) when the unpack must stop.
  bool Entry(archive_entry* entry, const std::string& name) {
    const auto type = archive_entry_filetype(entry);
    if (archive_entry_symlink(entry) != nullptr || archive_entry_hardlink(entry) != nullptr || type == AE_IFLNK) {
      Refuse(name, "it is a link");
      return true;
    }
    if (type != AE_IFREG && type != AE_IFDIR) {
      Refuse(name, "it is not a regular file or a folder");
      return true;
    }
    if (std::string why = UnsafeName(name); !why.empty()) {
      Refuse(name, why);
      return true;
    }
    std::vector<std::string> parts = Parts(name);
    if (!parts.empty()) parts.front().insert(0, options_.namePrefix);
    const bool folder = type == AE_IFDIR || name.back() == '/';
    if (folder) {
      if (parts.empty()) return true;  // the target folder itself
      int made = 0;
      const Folder outcome = EnsureFolder(parts, parts.size(), made);
      if (outcome == Folder::Refused) Refuse(name, "it would pass through a link");
      result_.folders += static_cast<std::uint64_t>(made);
      return outcome != Folder::Failed;
    }
    if (parts.empty()) {
      Refuse(name, "it has no file name");
      return true;
    }
    int made = 0;
    const Folder outcome = EnsureFolder(parts, parts.size() - 1, made);
    result_.folders += static_cast<std::uint64_t>(made);
    if (outcome == Folder::Refused) {
      Refuse(name, "it would pass through a link");
      return true;
    }
    if (outcome == Folder::Failed) return false;
    return WriteFile(entry, name, parts);
  }

  enum class Folder { Ready, Refused, Failed };

  // Creates root/parts[0]/.../parts[count-1], refusing to go through a link
  // that is already there (it could point anywhere). Folders checked once are
  // remembered, so a deep tree costs one look per folder, not per entry.
  Folder EnsureFolder(const std::vector<std::string>& parts, std::size_t count, int& made) {
    std::string relative;
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) relative += '/';
      relative += parts[i];
      if (checked_.count(relative) != 0) continue;
      const fs::path path = root_ / relative;
      struct stat info {};
      if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) return Folder::Refused;
        if (!S_ISDIR(info.st_mode)) {
          error_ = "cannot create the folder " + path.string() + ": a file of that name is in the way";
          return Folder::Failed;
        }
      } else if (::mkdir(path.c_str(), 0755) == 0) {
        ++made;
      } else if (errno != EEXIST) {
        error_ = "cannot create the folder " + path.string() + ": " + ErrnoText(errno);
        return Folder::Failed;
      }
      checked_.insert(relative);
    }
    return Folder::Ready;
  }

  bool WriteFile(archive_entry* entry, const std::string& name, const std::vector<std::string>& parts) {
    const bool sized = archive_entry_size_is_set(entry) != 0;
    const std::uint64_t declared = sized ? static_cast<std::uint64_t>(std::max<la_int64_t>(0, archive_entry_size(entry))) : 0;
    const std::uint64_t room = options_.maxTotalBytes - std::min(options_.maxTotalBytes, result_.bytes);
    if (sized && declared > room) {
      error_ = "the entry " + QuoteInput(name) + " would pass the limit of " + std::to_string(options_.maxTotalBytes) + " inflated bytes";
      return false;
    }

    fs::path folder = root_;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) folder /= parts[i];
    // A failed entry never replaces a good file; unpacked files can be made
    // again, so they are not synced one by one.
    AtomicFileWriter file(folder / parts.back(), 0644, AtomicFileWriter::Durability::Unsynced);
    auto fail = [&](std::string why) {
      error_ = std::move(why);
      return false;
    };
    if (!file.ok()) return fail(file.error());

    std::uint64_t length = 0;  // the entry's size so far
    while (true) {
      const void* block = nullptr;
      std::size_t size = 0;
      la_int64_t offset = 0;
      const int rc = archive_read_data_block(reader_.get(), &block, &size, &offset);
      if (rc == ARCHIVE_EOF) break;
      // libarchive reports a bad CRC or a size that differs from the header as
      // a warning; for us the entry is damaged all the same.
      if (rc != ARCHIVE_OK) return fail("the entry " + QuoteInput(name) + " is damaged: " + ArchiveError(reader_.get()));
      if (offset < 0) return fail("the entry " + QuoteInput(name) + " is damaged: a negative offset");
      const std::uint64_t end = static_cast<std::uint64_t>(offset) + size;
      if (sized && end > declared) {
        return fail("the entry " + QuoteInput(name) + " inflates past its declared size of " + std::to_string(declared) + " bytes");
      }
      if (end > room) {
        return fail("the entry " + QuoteInput(name) + " passes the limit of " + std::to_string(options_.maxTotalBytes) + " inflated bytes");
      }
      if (size > 0 && !file.WriteAt(std::string_view(static_cast<const char*>(block), size), static_cast<std::uint64_t>(offset))) {
        return fail(file.error());
      }
      length = std::max(length, end);
      Report(name);
    }
    if (sized && length != declared) {
      return fail("the entry " + QuoteInput(name) + " holds " + std::to_string(length) + " bytes, not the " +
                  std::to_string(declared) + " its header declares");
    }
    // An entry that ends in a gap (possible in principle) still gets its full length.
    if (!file.Resize(length) || !file.Commit()) return fail(file.error());
    result_.files += 1;
    result_.bytes += length;
    return true;
  }

  fs::path archivePath_;
  fs::path root_;
  const UnzipOptions& options_;
  std::unique_ptr<archive, ReaderDeleter> reader_;
  std::uint64_t total_ = 0;
  std::uint64_t position_ = 0;
  std::unordered_set<std::string> checked_;
  std::string error_;
  ZipResult result_;
};

// One item to pack: its entry name (without the trailing "/" of a folder).
struct Item {
  std::string name;
  fs::path path;
  bool folder;
};

class Packer {
 public:
  Packer(const fs::path& archivePath, const fs::path& folder) : archivePath_(archivePath), root_(folder) {
    std::error_code ec;
    self_ = fs::weakly_canonical(archivePath_, ec);
  }

  // Adds `relative` (and, for a folder, all it holds); false when it is missing.
  bool Add(const fs::path& relative, bool withParents) {
    const fs::path path = relative.empty() ? root_ : root_ / relative;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) {
      error_ = "cannot pack " + path.string() + ": it does not exist";
      return false;
    }
    if (withParents) {
      fs::path parent;
      for (auto it = relative.begin(); it != relative.end(); ++it) {
        if (std::next(it) == relative.end()) break;
        parent /= *it;
        Push(parent.generic_string(), root_ / parent, true);
      }
    }
    Visit(relative, path, status);
    return true;
  }

  ZipResult Write() {
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
    // A failed pack leaves any earlier archive as it was.
    AtomicFileWriter file(archivePath_, 0644);
    if (!file.ok()) return Fail(file.error());

    std::unique_ptr<archive, WriterDeleter> writer(archive_write_new());
    if (!writer) return Fail("out of memory");
    archive* a = writer.get();
    if (archive_write_set_format_zip(a) != ARCHIVE_OK || archive_write_zip_set_compression_deflate(a) != ARCHIVE_OK ||
        archive_write_set_format_option(a, "zip", "hdrcharset", "UTF-8") != ARCHIVE_OK ||
        archive_write_open_fd(a, file.fd()) != ARCHIVE_OK) {
      return Fail(ArchiveError(a));
    }
    std::vector<char> buffer(kCopyBlock);
    for (const Item& item : items_) {
      if (!WriteItem(a, item, buffer)) return Fail(error_);
    }
    if (archive_write_close(a) != ARCHIVE_OK) return Fail(ArchiveError(a));
    if (!file.Commit()) return Fail(file.error());
    result_.ok = true;
    return std::move(result_);
  }

  ZipResult Fail(const std::string& why) {
    result_.ok = false;
    result_.error = why;
    Log::Error("Zip of " + archivePath_.string() + " failed: " + why);
    return std::move(result_);
  }

  const std::string& error() const { return error_; }

 private:
  void Push(const std::string& name, const fs::path& path, bool folder) {
    if (names_.insert(name).second) items_.push_back(Item{name, path, folder});
  }

  void Visit(const fs::path& relative, const fs::path& path, const fs::file_status& status) {
    if (fs::is_symlink(status)) {
      Log::Warning("Zip of " + archivePath_.string() + " skipped the link " + path.string());
      return;
    }
    if (fs::is_regular_file(status)) {
      std::error_code ec;
      if (fs::weakly_canonical(path, ec) == self_) return;  // never the archive into itself
      Push(relative.generic_string(), path, false);
      return;
    }
    if (!fs::is_directory(status)) {
      Log::Warning("Zip of " + archivePath_.string() + " skipped the special file " + path.string());
      return;
    }
    if (!relative.empty()) Push(relative.generic_string(), path, true);
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code statusError;
      const fs::file_status childStatus = it->symlink_status(statusError);
      if (statusError) continue;
      Visit(relative / it->path().filename(), it->path(), childStatus);
    }
  }

  bool WriteItem(archive* a, const Item& item, std::vector<char>& buffer) {
    std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
    if (item.folder) {
      struct stat info {};
      const std::string name = item.name + "/";
      archive_entry_set_pathname_utf8(entry.get(), name.c_str());
      archive_entry_set_filetype(entry.get(), AE_IFDIR);
      archive_entry_set_perm(entry.get(), 0755);
      if (::stat(item.path.c_str(), &info) == 0) archive_entry_set_mtime(entry.get(), info.st_mtime, 0);
      if (archive_write_header(a, entry.get()) != ARCHIVE_OK) {
        error_ = "cannot add " + QuoteInput(name) + ": " + ArchiveError(a);
        return false;
      }
      result_.folders += 1;
      return true;
    }
    FileDescriptor in(::open(item.path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (in.get() < 0 || ::fstat(in.get(), &info) != 0) {
      error_ = "cannot read " + item.path.string() + ": " + ErrnoText(errno);
      return false;
    }
    archive_entry_set_pathname_utf8(entry.get(), item.name.c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), info.st_mode & 0777);
    archive_entry_set_size(entry.get(), info.st_size);
    archive_entry_set_mtime(entry.get(), info.st_mtime, 0);
    if (archive_write_header(a, entry.get()) != ARCHIVE_OK) {
      error_ = "cannot add " + QuoteInput(item.name) + ": " + ArchiveError(a);
      return false;
    }
    std::uint64_t copied = 0;
    while (true) {
      const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error_ = "cannot read " + item.path.string() + ": " + ErrnoText(errno);
        return false;
      }
      if (got == 0) break;
      if (archive_write_data(a, buffer.data(), static_cast<std::size_t>(got)) != got) {
        error_ = "cannot add " + QuoteInput(item.name) + ": " + ArchiveError(a);
        return false;
      }
      copied += static_cast<std::uint64_t>(got);
    }
    // The header already holds the size: a file that changed meanwhile would
    // make an archive that lies about it.
    if (copied != static_cast<std::uint64_t>(info.st_size)) {
      error_ = item.path.string() + " changed while it was packed";
      return false;
    }
    result_.files += 1;
    result_.bytes += copied;
    return true;
  }

  fs::path archivePath_;
  fs::path root_;
  fs::path self_;
  std::vector<Item> items_;
  std::set<std::string> names_;
  std::string error_;
  ZipResult result_;
};

}  // namespace

ZipResult Zip::Unpack(const fs::path& archive, const fs::path& folder, const UnzipOptions& options) {
  ThreadUtf8Locale utf8;
  return Unpacker(archive, folder, options).Run();
}

ZipResult Zip::Pack(const fs::path& archive, const fs::path& folder) {
  Packer packer(archive, folder);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return packer.Fail("cannot pack " + folder.string() + ": it is not a folder");
  packer.Add({}, false);
  return packer.Write();
}

ZipResult Zip::Pack(const fs::path& archive, const fs::path& folder, const std::vector<fs::path>& paths) {
  Packer packer(archive, folder);
  for (const fs::path& path : paths) {
    const std::string name = path.generic_string();
    if (path.empty() || !UnsafeName(name).empty()) return packer.Fail("cannot pack " + QuoteInput(name) + ": it is not a path inside the folder");
    fs::path relative = path.lexically_normal();
    if (!relative.has_filename()) relative = relative.parent_path();  // "a/" is the folder "a"
    if (relative == ".") relative.clear();                            // the whole folder
    if (!packer.Add(relative, true)) return packer.Fail(packer.error());
  }
  return packer.Write();
}

}  // namespace platform
