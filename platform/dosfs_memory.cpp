// The memory drive: folders and files in this process, looked up by the
// same rules as the host drives (see dosfs.h), with the durable state that
// a power loss leaves kept beside the current one (see memory_drive.h).
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dosfs.h"
#include "platform/file_impl.h"
#include "platform/memory_drive.h"

namespace platform {
namespace {

// A write past this size fails, as on a full disk: a file is a string here.
constexpr std::size_t kMaxFileSize = std::size_t{1} << 30;

// Byte order, compared here by hand: the library's comparison calls
// memcmp, which the fuzz builds' sanitizers intercept at every call, and
// every path of every file operation is looked up through these maps.
bool SameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

struct ByteLess {
  // The standard library's name for a comparator that takes views.
  using is_transparent = void;  // NOLINT(readability-identifier-naming)
  static bool Less(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    }
    return a.size() < b.size();
  }
  bool operator()(const std::string& a, const std::string& b) const { return Less(a, b); }
  bool operator()(const std::string& a, std::string_view b) const { return Less(a, b); }
  bool operator()(std::string_view a, const std::string& b) const { return Less(a, b); }
};

struct Node;
using NodePtr = std::shared_ptr<Node>;
using Entries = std::map<std::string, NodePtr, ByteLess>;

// One change to a file since its last sync: `bytes` written at `offset`,
// or the file cut to `offset` bytes.
struct Change {
  std::size_t offset = 0;
  std::string bytes;
  bool truncate = false;
};

struct Node {
  explicit Node(bool is_folder) : folder(is_folder) {}
  bool folder;
  // A file: its bytes as reads see them, as of its last sync, and the
  // changes between the two, in order.
  std::string data;
  std::string durable;
  std::vector<Change> unsynced;
  bool readOnly = false;
  // A folder: its entries now and as of its last sync.
  Entries entries;
  Entries durableEntries;
  std::size_t folderChanges = 0;
  // The last restore that put this node back in place (see RestoreInto).
  std::uint64_t restoredAt = 0;
};

struct Drive {
  NodePtr root = std::make_shared<Node>(true);
  std::vector<std::string> cwd;
  // Changes at each crash and at the unmount: files opened before fail.
  std::shared_ptr<std::uint64_t> epoch = std::make_shared<std::uint64_t>(0);
};

struct State {
  std::array<std::unique_ptr<Drive>, 26> drives;
  // Drives that a later mount of their letter hides, the latest last.
  std::array<std::vector<std::unique_ptr<Drive>>, 26> hidden;
  int current = -1;  // the memory drive that is current, or -1
  // Changes to the files and folders of every memory drive so far.
  std::uint64_t changes = 0;
  std::uint64_t restores = 0;
};

State& S() {
  static State state;
  return state;
}

int DriveIndex(char letter) {
  char up = AsciiUpper(letter);
  return (up >= 'A' && up <= 'Z') ? up - 'A' : -1;
}

Drive* DriveAt(int index) {
  return index >= 0 && index < 26 ? S().drives[index].get() : nullptr;
}

// The exact name first, otherwise the case-insensitive match that sorts
// first byte by byte (the map's order).
const std::string* FindEntry(const Node& folder, std::string_view name) {
  auto exact = folder.entries.find(name);
  if (exact != folder.entries.end()) return &exact->first;
  for (const auto& [entry, node] : folder.entries) {
    if (EqualNoCase(entry, name)) return &entry;
  }
  return nullptr;
}

Node* Child(Node* folder, std::string_view name) {
  if (folder == nullptr || !folder->folder) return nullptr;
  auto it = folder->entries.find(name);
  return it == folder->entries.end() ? nullptr : it->second.get();
}

struct Resolved {
  Drive* drive = nullptr;
  int index = -1;
  std::vector<std::string> names;  // below the root, case resolved
  // Whether every name exists, and then the nodes of the names, the root
  // first.
  bool exists = false;
  std::vector<Node*> nodes;
};

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// Scratch for Resolve, one per path of a call: its buffers are kept from
// call to call (the programs resolve paths one at a time).
Resolved& Scratch(int which) {
  static Resolved scratch[2];
  return scratch[which];
}

// The same walk as the POSIX host's: each name is looked up in the folder
// built so far until one is missing; the rest keep the case given. Fills
// Scratch(which); nullptr when no memory drive holds the path.
Resolved* Resolve(std::string_view dos_path, int which = 0) {
  Resolved& r = Scratch(which);
  std::string_view rest = dos_path;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    r.index = DriveIndex(rest[0]);
    rest.remove_prefix(2);
  } else {
    r.index = S().current;
  }
  r.drive = DriveAt(r.index);
  if (r.drive == nullptr) return nullptr;
  r.names.clear();
  std::vector<Node*>& path = r.nodes;
  path.clear();
  path.push_back(r.drive->root.get());
  bool exists_so_far = true;
  if (rest.empty() || !IsSeparator(rest[0])) {
    for (const auto& n : r.drive->cwd) {
      r.names.push_back(n);
      Node* next = exists_so_far ? Child(path.back(), n) : nullptr;
      if (next == nullptr) exists_so_far = false;
      if (exists_so_far) path.push_back(next);
    }
  }
  std::size_t i = 0;
  while (i <= rest.size()) {
    std::size_t j = i;
    while (j < rest.size() && !IsSeparator(rest[j])) ++j;
    std::string_view name = rest.substr(i, j - i);
    i = j + 1;
    if (name.empty() || SameBytes(name, ".")) continue;
    if (SameBytes(name, "..")) {
      if (!r.names.empty()) {
        r.names.pop_back();
        if (exists_so_far) path.pop_back();
      }
      continue;
    }
    if (exists_so_far) {
      Node* at = path.back();
      const std::string* found = at->folder ? FindEntry(*at, name) : nullptr;
      if (found != nullptr) {
        r.names.push_back(*found);
        path.push_back(at->entries.find(*found)->second.get());
        continue;
      }
      exists_so_far = false;
    }
    r.names.emplace_back(name);
  }
  r.exists = exists_so_far;
  return &r;
}

// The folder that holds the last name, and the entry itself (nullptr when
// missing).
struct Place {
  Node* parent = nullptr;
  NodePtr node;
};

Node* Walk(Node* root, const std::vector<std::string>& names, std::size_t count) {
  Node* at = root;
  for (std::size_t k = 0; k < count && at != nullptr; ++k) at = Child(at, names[k]);
  return at;
}

// The node that `r` names, nullptr when missing.
Node* Target(const Resolved& r) {
  return r.exists ? r.nodes.back() : Walk(r.drive->root.get(), r.names, r.names.size());
}

Place Locate(const Resolved& r) {
  Place p;
  if (r.names.empty()) return p;
  p.parent = r.exists ? r.nodes[r.nodes.size() - 2]
                      : Walk(r.drive->root.get(), r.names, r.names.size() - 1);
  if (p.parent == nullptr || !p.parent->folder) {
    p.parent = nullptr;
    return p;
  }
  auto it = p.parent->entries.find(r.names.back());
  if (it != p.parent->entries.end()) p.node = it->second;
  return p;
}

void WriteAt(Node& file, std::size_t pos, const char* bytes, std::size_t size) {
  ++S().changes;
  if (file.data.size() < pos) file.data.resize(pos, '\0');
  file.data.replace(pos, std::min(size, file.data.size() - pos), bytes, size);
  Change* last = file.unsynced.empty() ? nullptr : &file.unsynced.back();
  if (last != nullptr && !last->truncate && last->offset + last->bytes.size() == pos) {
    last->bytes.append(bytes, size);
  } else {
    file.unsynced.push_back({pos, std::string(bytes, size), false});
  }
}

void Truncate(Node& file) {
  ++S().changes;
  file.data.clear();
  file.unsynced.push_back({0, {}, true});
}

void SyncFile(Node& file) {
  file.durable = file.data;
  file.unsynced.clear();
}

struct MemoryFile : File::Impl {
  MemoryFile(NodePtr n, std::shared_ptr<std::uint64_t> e, bool w)
      : node(std::move(n)), epoch(std::move(e)), atOpen(*epoch), writable(w) {}
  bool Live() const { return *epoch == atOpen; }

  std::size_t RawRead(void* buffer, std::size_t size, bool& error) override {
    if (!Live()) {
      error = true;
      return 0;
    }
    const std::string& data = node->data;
    if (pos >= data.size()) return 0;
    std::size_t n = std::min(size, data.size() - pos);
    std::memcpy(buffer, data.data() + pos, n);
    pos += n;
    return n;
  }
  bool RawWrite(const void* buffer, std::size_t size) override {
    if (!Live() || !writable || pos > kMaxFileSize || size > kMaxFileSize - pos) return false;
    WriteAt(*node, pos, static_cast<const char*>(buffer), size);
    pos += size;
    return true;
  }
  bool RawSeek(std::int64_t offset, bool relative) override {
    std::int64_t to = relative ? static_cast<std::int64_t>(pos) + offset : offset;
    if (!Live() || to < 0) return false;
    pos = static_cast<std::size_t>(to);
    return true;
  }
  std::int64_t RawLength() override {
    return Live() ? static_cast<std::int64_t>(node->data.size()) : -1;
  }
  bool RawSync() override {
    if (!Live()) return false;
    SyncFile(*node);
    return true;
  }
  bool RawClose() override { return Live(); }

  NodePtr node;
  std::shared_ptr<std::uint64_t> epoch;
  std::uint64_t atOpen;
  bool writable;
  std::size_t pos = 0;
};

// What of a file survives `loss`.
void CrashFile(Node& file, const PowerLoss& loss) {
  std::string out = file.durable;
  std::size_t budget = loss.keptBytes;
  for (const Change& c : file.unsynced) {
    if (budget == 0) break;
    if (c.truncate) {
      out.resize(c.offset);
      continue;
    }
    std::size_t take = std::min(budget, c.bytes.size());
    if (out.size() < c.offset + take) out.resize(c.offset + take, '\0');
    std::memcpy(out.data() + c.offset, c.bytes.data(), take);
    budget -= take;
  }
  file.data = std::move(out);
  SyncFile(file);
}

void CrashFolder(Node& folder, const PowerLoss& loss) {
  if (!loss.folderChangesKept) folder.entries = folder.durableEntries;
  folder.durableEntries = folder.entries;
  folder.folderChanges = 0;
  for (auto& [name, node] : folder.entries) {
    if (node->folder) {
      CrashFolder(*node, loss);
    } else {
      CrashFile(*node, loss);
    }
  }
}

void CountUnsynced(const Node& folder, Unsynced& out) {
  out.folderChanges += folder.folderChanges;
  for (const auto& [name, node] : folder.entries) {
    if (node->folder) {
      CountUnsynced(*node, out);
    } else {
      for (const Change& c : node->unsynced) out.bytes += c.bytes.size();
    }
  }
}

// Names below a drive's root, spelled exactly, for the test helpers.
std::vector<std::string> SplitExact(std::string_view path) {
  std::vector<std::string> names;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find_first_of("\\/", i);
    if (j == std::string_view::npos) j = path.size();
    if (j > i) names.emplace_back(path.substr(i, j - i));
    i = j + 1;
  }
  return names;
}

// The folder at `names`, made (durable) where missing; nullptr when a file
// is in the way.
Node* MakeFolders(Node* at, const std::vector<std::string>& names, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    auto it = at->entries.find(names[k]);
    if (it == at->entries.end()) {
      auto made = std::make_shared<Node>(true);
      at->entries[names[k]] = made;
      at->durableEntries[names[k]] = made;
      at = made.get();
    } else if (it->second->folder) {
      at = it->second.get();
    } else {
      return nullptr;
    }
  }
  return at;
}

NodePtr Clone(const Node& node) {
  auto copy = std::make_shared<Node>(node.folder);
  copy->data = node.data;
  copy->durable = node.durable;
  copy->unsynced = node.unsynced;
  copy->readOnly = node.readOnly;
  copy->folderChanges = node.folderChanges;
  // A node both in the entries and the durable entries is cloned once.
  std::map<const Node*, NodePtr> made;
  auto clone_of = [&made](const NodePtr& child) {
    NodePtr& c = made[child.get()];
    if (!c) c = Clone(*child);
    return c;
  };
  for (const auto& [name, child] : node.entries) copy->entries.emplace(name, clone_of(child));
  for (const auto& [name, child] : node.durableEntries) {
    copy->durableEntries.emplace(name, clone_of(child));
  }
  return copy;
}

// The image's folder has the same entries now and as of its last sync, as
// the set-up helpers leave every folder.
bool Mirrors(const Node& folder) {
  if (folder.entries.size() != folder.durableEntries.size()) return false;
  auto d = folder.durableEntries.begin();
  for (const auto& [name, child] : folder.entries) {
    if (d->second != child || !SameBytes(d->first, name)) return false;
    ++d;
  }
  return true;
}

// Puts `now` back to `image` in place, keeping the nodes and buffers of
// the names that both have: a fuzz target restores its season before every
// input, and mostly only a file or two differ. A node reached a second
// time in one pass (a crash can leave one file in two folders) is cloned.
void RestoreInto(Node& now, const Node& image, std::uint64_t pass) {
  now.restoredAt = pass;
  now.readOnly = image.readOnly;
  now.folderChanges = image.folderChanges;
  if (!image.folder) {
    now.data = image.data;
    now.durable = image.durable;
    now.unsynced = image.unsynced;
    return;
  }
  if (!Mirrors(image)) {
    NodePtr fresh = Clone(image);
    now.entries = std::move(fresh->entries);
    now.durableEntries = std::move(fresh->durableEntries);
    return;
  }
  auto at = now.entries.begin();
  for (const auto& [name, child] : image.entries) {
    while (at != now.entries.end() && ByteLess::Less(at->first, name)) at = now.entries.erase(at);
    if (at != now.entries.end() && SameBytes(at->first, name)) {
      NodePtr& mine = at->second;
      if (mine->folder == child->folder && mine->restoredAt != pass) {
        RestoreInto(*mine, *child, pass);
      } else {
        mine = Clone(*child);
      }
    } else {
      at = now.entries.emplace_hint(at, name, Clone(*child));
    }
    ++at;
  }
  now.entries.erase(at, now.entries.end());
  now.durableEntries = now.entries;
}

}  // namespace

struct MemoryImage {
  NodePtr root;
};

namespace memory {

bool Handles(std::string_view dos_path) {
  if (dos_path.size() >= 2 && dos_path[1] == ':')
    return DriveAt(DriveIndex(dos_path[0])) != nullptr;
  return S().current >= 0;
}

bool Mounted(int drive) {
  return DriveAt(drive) != nullptr;
}

bool Current() {
  return S().current >= 0;
}

void LeaveForHost() {
  S().current = -1;
}

std::unique_ptr<File::Impl> Open(std::string_view dos_path, OpenFor how) {
  auto r = Resolve(dos_path);
  if (!r) return nullptr;
  Place p = Locate(*r);
  if (p.parent == nullptr) return nullptr;
  if (p.node && (p.node->folder || (how != OpenFor::kRead && p.node->readOnly))) return nullptr;
  if (how == OpenFor::kCreate) {
    if (p.node) {
      Truncate(*p.node);
    } else {
      p.node = std::make_shared<Node>(false);
      p.parent->entries[r->names.back()] = p.node;
      ++p.parent->folderChanges;
      ++S().changes;
    }
  } else if (!p.node) {
    return nullptr;
  }
  return std::make_unique<MemoryFile>(p.node, r->drive->epoch, how != OpenFor::kRead);
}

bool Exists(std::string_view dos_path) {
  auto r = Resolve(dos_path);
  return r && Target(*r) != nullptr;
}

bool Remove(std::string_view dos_path) {
  auto r = Resolve(dos_path);
  if (!r) return false;
  Place p = Locate(*r);
  if (!p.node || p.node->folder || p.node->readOnly) return false;
  p.parent->entries.erase(r->names.back());
  ++p.parent->folderChanges;
  ++S().changes;
  return true;
}

bool MakeWritable(std::string_view dos_path) {
  auto r = Resolve(dos_path);
  if (!r) return false;
  Node* node = Target(*r);
  if (node == nullptr) return false;
  node->readOnly = false;
  ++S().changes;
  return true;
}

// Files only: the programs never rename a folder.
bool RenameReplace(std::string_view from, std::string_view to) {
  auto rf = Resolve(from);
  auto rt = Resolve(to, 1);
  if (!rf || !rt || rf->drive != rt->drive) return false;
  Place pf = Locate(*rf);
  Place pt = Locate(*rt);
  if (!pf.node || pf.node->folder || pt.parent == nullptr) return false;
  // The target's read-only attribute protects it, as on DOS and Windows.
  if (pt.node && (pt.node->folder || pt.node->readOnly)) return false;
  if (pt.node == pf.node) return true;
  pt.parent->entries[rt->names.back()] = pf.node;
  pf.parent->entries.erase(rf->names.back());
  ++pt.parent->folderChanges;
  ++pf.parent->folderChanges;
  ++S().changes;
  return true;
}

void SyncFolderOf(std::string_view dos_path) {
  auto r = Resolve(dos_path);
  if (!r) return;
  Place p = Locate(*r);
  if (p.parent == nullptr) return;
  p.parent->durableEntries = p.parent->entries;
  p.parent->folderChanges = 0;
}

std::string CurrentDirectory() {
  Drive* d = DriveAt(S().current);
  std::string out(1, static_cast<char>('A' + S().current));
  out += ':';
  if (d == nullptr || d->cwd.empty()) return out + "\\";
  for (const auto& n : d->cwd) out += "\\" + n;
  return out;
}

bool ChangeDrive(int drive) {
  Drive* d = DriveAt(drive);
  if (d == nullptr) return false;
  // A current directory that is gone leaves the drive's root current.
  Node* cwd = Walk(d->root.get(), d->cwd, d->cwd.size());
  if (cwd == nullptr || !cwd->folder) d->cwd.clear();
  S().current = drive;
  return true;
}

bool ChangeDirectory(std::string_view dos_path) {
  auto r = Resolve(dos_path);
  if (!r) return false;
  Node* node = Target(*r);
  if (node == nullptr || !node->folder) return false;
  r->drive->cwd = r->names;
  S().current = r->index;
  return true;
}

}  // namespace memory

bool MountMemoryDrive(char letter) {
  ++S().changes;
  int i = DriveIndex(letter);
  if (i < 0) return false;
  if (S().drives[i]) S().hidden[i].push_back(std::move(S().drives[i]));
  S().drives[i] = std::make_unique<Drive>();
  return true;
}

void UnmountMemoryDrive(char letter) {
  ++S().changes;
  int i = DriveIndex(letter);
  if (i < 0 || !S().drives[i]) return;
  *S().drives[i]->epoch = std::numeric_limits<std::uint64_t>::max();
  S().drives[i].reset();
  if (!S().hidden[i].empty()) {
    S().drives[i] = std::move(S().hidden[i].back());
    S().hidden[i].pop_back();
  }
  if (S().current == i) S().current = -1;
}

bool IsMemoryDrive(char letter) {
  return DriveAt(DriveIndex(letter)) != nullptr;
}

bool CrashMemoryDrive(char letter, const PowerLoss& loss) {
  Drive* d = DriveAt(DriveIndex(letter));
  if (d == nullptr) return false;
  ++*d->epoch;
  ++S().changes;
  CrashFolder(*d->root, loss);
  Node* cwd = Walk(d->root.get(), d->cwd, d->cwd.size());
  if (cwd == nullptr || !cwd->folder) d->cwd.clear();
  return true;
}

std::shared_ptr<const MemoryImage> ImageOfMemoryDrive(char letter) {
  Drive* d = DriveAt(DriveIndex(letter));
  if (d == nullptr) return nullptr;
  auto image = std::make_shared<MemoryImage>();
  image->root = Clone(*d->root);
  return image;
}

bool RestoreMemoryDrive(char letter, const MemoryImage& image) {
  Drive* d = DriveAt(DriveIndex(letter));
  if (d == nullptr) return false;
  ++*d->epoch;
  ++S().changes;
  RestoreInto(*d->root, *image.root, ++S().restores);
  return true;
}

std::uint64_t MemoryChanges() {
  return S().changes;
}

Unsynced UnsyncedOn(char letter) {
  Unsynced out;
  if (Drive* d = DriveAt(DriveIndex(letter))) CountUnsynced(*d->root, out);
  return out;
}

bool MemoryMakeFolder(char letter, std::string_view path) {
  ++S().changes;
  Drive* d = DriveAt(DriveIndex(letter));
  if (d == nullptr) return false;
  std::vector<std::string> names = SplitExact(path);
  return MakeFolders(d->root.get(), names, names.size()) != nullptr;
}

bool MemoryPut(char letter, std::string_view path, std::string_view bytes) {
  ++S().changes;
  Drive* d = DriveAt(DriveIndex(letter));
  std::vector<std::string> names = SplitExact(path);
  if (d == nullptr || names.empty()) return false;
  Node* folder = MakeFolders(d->root.get(), names, names.size() - 1);
  if (folder == nullptr) return false;
  NodePtr& entry = folder->entries[names.back()];
  if (entry && entry->folder) return false;
  if (!entry) entry = std::make_shared<Node>(false);
  folder->durableEntries[names.back()] = entry;
  entry->data = std::string(bytes);
  SyncFile(*entry);
  return true;
}

std::optional<std::string> MemoryGet(char letter, std::string_view path) {
  Drive* d = DriveAt(DriveIndex(letter));
  if (d == nullptr) return std::nullopt;
  std::vector<std::string> names = SplitExact(path);
  Node* node = Walk(d->root.get(), names, names.size());
  if (node == nullptr || node->folder) return std::nullopt;
  return node->data;
}

bool MemoryHas(char letter, std::string_view path) {
  Drive* d = DriveAt(DriveIndex(letter));
  if (d == nullptr) return false;
  std::vector<std::string> names = SplitExact(path);
  return Walk(d->root.get(), names, names.size()) != nullptr;
}

bool MemoryRemove(char letter, std::string_view path) {
  ++S().changes;
  Drive* d = DriveAt(DriveIndex(letter));
  std::vector<std::string> names = SplitExact(path);
  if (d == nullptr || names.empty()) return false;
  Node* folder = Walk(d->root.get(), names, names.size() - 1);
  if (folder == nullptr || !folder->folder) return false;
  bool had = folder->entries.erase(names.back()) > 0;
  folder->durableEntries.erase(names.back());
  return had;
}

bool MemorySetReadOnly(char letter, std::string_view path, bool read_only) {
  ++S().changes;
  Drive* d = DriveAt(DriveIndex(letter));
  if (d == nullptr) return false;
  std::vector<std::string> names = SplitExact(path);
  Node* node = Walk(d->root.get(), names, names.size());
  if (node == nullptr) return false;
  node->readOnly = read_only;
  return true;
}

std::vector<std::string> MemoryList(char letter, std::string_view path) {
  std::vector<std::string> out;
  Drive* d = DriveAt(DriveIndex(letter));
  if (d == nullptr) return out;
  std::vector<std::string> names = SplitExact(path);
  Node* node = Walk(d->root.get(), names, names.size());
  if (node == nullptr || !node->folder) return out;
  for (const auto& [name, child] : node->entries) out.push_back(name);
  return out;
}

bool MemoryEnter(char letter, std::string_view path) {
  int i = DriveIndex(letter);
  Drive* d = DriveAt(i);
  if (d == nullptr) return false;
  std::vector<std::string> names = SplitExact(path);
  Node* node = Walk(d->root.get(), names, names.size());
  if (node == nullptr || !node->folder) return false;
  d->cwd = names;
  S().current = i;
  return true;
}

void UseHostCurrentDirectory() {
  S().current = -1;
}

}  // namespace platform
