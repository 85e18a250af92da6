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

struct Node;
using NodePtr = std::shared_ptr<Node>;
// In byte order (std::string compares as unsigned bytes), looked up by view.
using Entries = std::map<std::string, NodePtr, std::less<>>;

NodePtr NewNode(bool folder);

// One change to a file since its last sync: `size` bytes written at
// `offset`, or the file cut to `offset` bytes. The bytes written are
// still those of the file there until a later change would overwrite
// them; only then are they copied into `bytes` (`own`).
struct Change {
  std::size_t offset = 0;
  std::size_t size = 0;
  bool truncate = false;
  bool own = false;
  std::string bytes;
};

// A folder change since the folder's last sync: the entry `name` held
// `before` (nullptr: there was none).
struct Undo {
  std::string name;
  NodePtr before;
};

struct Node {
  explicit Node(bool isFolder) : folder(isFolder) {}
  bool folder;
  // A file: its bytes as reads see them, and the changes since its last
  // sync, in order. Only while there are some is `durable` the bytes as of
  // that sync (otherwise they are `data`): a sync then copies nothing.
  std::string data;
  std::string durable;
  std::vector<Change> unsynced;
  // The changes whose bytes may still be the file's: from `sharedFrom`
  // on, up to `sharedEnd` in the file.
  std::size_t sharedFrom = 0;
  std::size_t sharedEnd = 0;
  bool readOnly = false;
  // A folder: its entries now, and the way back to them as of its last
  // sync (the latest change last), so that a sync copies nothing.
  Entries entries;
  std::vector<Undo> undo;
  std::size_t folderChanges = 0;
};

NodePtr NewNode(bool folder) {
  return std::make_shared<Node>(folder);
}

struct Drive {
  NodePtr root = NewNode(true);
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
// first byte by byte (the map's order); end() when there is none.
Entries::iterator FindEntry(Node& folder, std::string_view name) {
  auto exact = folder.entries.find(name);
  if (exact != folder.entries.end()) return exact;
  for (auto it = folder.entries.begin(); it != folder.entries.end(); ++it) {
    if (EqualNoCase(it->first, name)) return it;
  }
  return folder.entries.end();
}

Node* Child(Node* folder, std::string_view name) {
  if (folder == nullptr || !folder->folder) return nullptr;
  auto it = folder->entries.find(name);
  return it == folder->entries.end() ? nullptr : it->second.get();
}

// The folder of the current directory of `d`, nullptr when it is gone.
Node* CurrentFolder(const Drive& d) {
  Node* at = d.root.get();
  for (std::size_t k = 0; k < d.cwd.size() && at != nullptr; ++k) at = Child(at, d.cwd[k]);
  return at;
}

struct Resolved {
  Drive* drive = nullptr;
  int index = -1;
  // Below the root, case resolved: views of the entries' own names, of the
  // drive's current directory and of the path given, valid for the call.
  std::vector<std::string_view> names;
  // The root, then the node of each of the first `known` names.
  std::vector<Node*> nodes;
  std::size_t known = 0;
  // Whether every name exists; then `last` is the entry of the last name
  // when `lastKnown`.
  bool exists = false;
  bool lastKnown = false;
  Entries::iterator last;
};

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// The same walk as the POSIX host's: each name is looked up in the folder
// built so far until one is missing; the rest keep the case given. Nothing
// when no memory drive holds the path.
std::optional<Resolved> Resolve(std::string_view dosPath) {
  Resolved r;
  std::string_view rest = dosPath;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    r.index = DriveIndex(rest[0]);
    rest.remove_prefix(2);
  } else {
    r.index = S().current;
  }
  r.drive = DriveAt(r.index);
  if (r.drive == nullptr) return std::nullopt;
  r.nodes.push_back(r.drive->root.get());
  r.lastKnown = false;
  bool existsSoFar = true;
  if (rest.empty() || !IsSeparator(rest[0])) {
    for (const std::string& n : r.drive->cwd) {
      r.names.emplace_back(n);
      if (!existsSoFar) continue;
      Node* next = Child(r.nodes.back(), n);
      if (next == nullptr) {
        existsSoFar = false;
      } else {
        r.nodes.push_back(next);
      }
    }
  }
  std::size_t i = 0;
  while (i <= rest.size()) {
    std::size_t j = i;
    while (j < rest.size() && !IsSeparator(rest[j])) ++j;
    const std::string_view name(rest.data() + i, j - i);
    i = j + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!r.names.empty()) {
        r.names.pop_back();
        r.lastKnown = false;
        // Past a missing name the nodes stop: they stay those of the
        // names still in front.
        if (r.nodes.size() > r.names.size() + 1) r.nodes.pop_back();
      }
      continue;
    }
    if (existsSoFar) {
      Node* at = r.nodes.back();
      if (at->folder) {
        auto found = FindEntry(*at, name);
        if (found != at->entries.end()) {
          r.names.emplace_back(found->first);
          r.nodes.push_back(found->second.get());
          r.last = found;
          r.lastKnown = true;
          continue;
        }
      }
      existsSoFar = false;
    }
    r.names.push_back(name);
  }
  r.exists = existsSoFar;
  r.known = r.nodes.size() - 1;
  return r;
}

// The node of the first `count` names of `r` looked up as spelled (the
// known ones are not looked up again); nullptr when missing.
Node* Walk(const Resolved& r, std::size_t count) {
  if (count <= r.known) return r.nodes[count];
  Node* at = r.nodes[r.known];
  for (std::size_t k = r.known; k < count && at != nullptr; ++k) at = Child(at, r.names[k]);
  return at;
}

// The node that `r` names, nullptr when missing.
Node* Target(const Resolved& r) {
  return r.exists ? r.nodes.back() : Walk(r, r.names.size());
}

// The folder that holds the last name, and the entry itself (`node`
// nullptr when missing).
struct Place {
  Node* parent = nullptr;
  Entries::iterator at;
  NodePtr node;
};

Place Locate(const Resolved& r) {
  Place p;
  if (r.names.empty()) return p;
  p.parent = Walk(r, r.names.size() - 1);
  if (p.parent == nullptr || !p.parent->folder) {
    p.parent = nullptr;
    return p;
  }
  p.at = r.exists && r.lastKnown ? r.last : p.parent->entries.find(r.names.back());
  if (p.at != p.parent->entries.end()) p.node = p.at->second;
  return p;
}

// Forgets the way back: the folder is as of its last sync.
void ForgetUndo(Node& folder) {
  folder.undo.clear();
}

// The way back made short again: one record for each name whose entry
// differs from the last sync, what it was then.
void Compact(Node& folder) {
  std::map<std::string_view, const NodePtr*> then;
  for (const Undo& u : folder.undo) then.emplace(u.name, &u.before);
  std::vector<Undo> undo;
  for (const auto& [name, before] : then) {
    auto it = folder.entries.find(name);
    const NodePtr now = it == folder.entries.end() ? nullptr : it->second;
    if (now == *before) continue;
    undo.push_back({std::string(name), *before});
  }
  folder.undo = std::move(undo);
}

// Notes in `folder` that its entry `name` changes from `before`.
void FolderChange(Node& folder, std::string_view name, NodePtr before) {
  // A folder changed again and again without a sync keeps a way back no
  // longer than its entries.
  if (folder.undo.size() > 2 * folder.entries.size() + 16) Compact(folder);
  folder.undo.push_back({std::string(name), std::move(before)});
  ++folder.folderChanges;
}

// The set-up helpers' changes are durable at once: no crash undoes what
// the folder's entry `name` is now.
void Durable(Node& folder, std::string_view name) {
  std::erase_if(folder.undo, [name](const Undo& u) { return u.name == name; });
}

// Copies out the bytes of the changes that the file's bytes [from, to)
// are about to overwrite.
void KeepOverwritten(Node& file, std::size_t from, std::size_t to) {
  if (from >= file.sharedEnd || from >= to) return;
  for (std::size_t k = file.sharedFrom; k < file.unsynced.size(); ++k) {
    Change& c = file.unsynced[k];
    if (c.truncate || c.own || c.offset >= to || c.offset + c.size <= from) continue;
    c.bytes.assign(file.data, c.offset, c.size);
    c.own = true;
  }
  // A file rewritten again and again before a sync: the changes copied
  // out are not looked at again.
  while (file.sharedFrom < file.unsynced.size() &&
         (file.unsynced[file.sharedFrom].own || file.unsynced[file.sharedFrom].truncate)) {
    ++file.sharedFrom;
  }
}

// The bytes of change `c`.
const char* BytesOf(const Node& file, const Change& c) {
  return c.own ? c.bytes.data() : file.data.data() + c.offset;
}

void WriteAt(Node& file, std::size_t pos, const char* bytes, std::size_t size) {
  ++S().changes;
  if (file.unsynced.empty()) file.durable.assign(file.data);
  if (file.data.size() < pos) file.data.resize(pos, '\0');
  KeepOverwritten(file, pos, std::min(pos + size, file.data.size()));
  file.data.replace(pos, std::min(size, file.data.size() - pos), bytes, size);
  Change* last = file.unsynced.empty() ? nullptr : &file.unsynced.back();
  if (last != nullptr && !last->truncate && last->offset + last->size == pos) {
    if (last->own) last->bytes.append(bytes, size);
    last->size += size;
  } else {
    file.unsynced.push_back({pos, size, false, false, {}});
  }
  if (!file.unsynced.back().own) file.sharedEnd = std::max(file.sharedEnd, pos + size);
}

void Truncate(Node& file) {
  ++S().changes;
  // The bytes as of the last sync are the ones cut: they move aside.
  if (file.unsynced.empty()) file.durable.swap(file.data);
  KeepOverwritten(file, 0, file.data.size());
  file.data.clear();
  file.sharedEnd = 0;
  file.unsynced.push_back({0, 0, true, false, {}});
  file.sharedFrom = file.unsynced.size();
}

void SyncFile(Node& file) {
  file.unsynced.clear();
  file.sharedFrom = file.sharedEnd = 0;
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
  std::uint64_t atOpen = 0;
  bool writable = false;
  std::size_t pos = 0;
};

// What of a file survives `loss`.
void CrashFile(Node& file, const PowerLoss& loss) {
  if (file.unsynced.empty()) return;
  std::string out = std::move(file.durable);
  std::size_t budget = loss.keptBytes;
  for (const Change& c : file.unsynced) {
    if (budget == 0) break;
    if (c.truncate) {
      out.resize(c.offset);
      continue;
    }
    std::size_t take = std::min(budget, c.size);
    if (out.size() < c.offset + take) out.resize(c.offset + take, '\0');
    std::memcpy(out.data() + c.offset, BytesOf(file, c), take);
    budget -= take;
  }
  file.data = std::move(out);
  SyncFile(file);
}

void CrashFolder(Node& folder, const PowerLoss& loss) {
  if (!loss.folderChangesKept) {
    for (auto u = folder.undo.rbegin(); u != folder.undo.rend(); ++u) {
      const std::string& name = u->name;
      auto it = folder.entries.find(name);
      if (!u->before) {
        if (it != folder.entries.end()) folder.entries.erase(it);
      } else if (it != folder.entries.end()) {
        it->second = u->before;
      } else {
        folder.entries.emplace(std::string(name), u->before);
      }
    }
  }
  ForgetUndo(folder);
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
      for (const Change& c : node->unsynced) out.bytes += c.size;
    }
  }
}

// The next name of a path below a drive's root spelled exactly, for the
// test helpers: false when there is none left.
bool NextName(std::string_view& rest, std::string_view& name) {
  while (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
  if (rest.empty()) return false;
  std::size_t j = 0;
  while (j < rest.size() && !IsSeparator(rest[j])) ++j;
  name = rest.substr(0, j);
  rest.remove_prefix(j);
  return true;
}

// `path` split before its last name; false when it has no name.
bool SplitLast(std::string_view path, std::string_view& folder, std::string_view& name) {
  while (!path.empty() && IsSeparator(path.back())) path.remove_suffix(1);
  if (path.empty()) return false;
  std::size_t at = path.size();
  while (at > 0 && !IsSeparator(path[at - 1])) --at;
  folder = path.substr(0, at);
  name = path.substr(at);
  return true;
}

// The node at `path` spelled exactly; nullptr when missing.
Node* WalkExact(Node* root, std::string_view path) {
  Node* at = root;
  std::string_view name;
  while (at != nullptr && NextName(path, name)) at = Child(at, name);
  return at;
}

// The folder at `path`, made (durable) where missing; nullptr when a file
// is in the way.
Node* MakeFolders(Node* at, std::string_view path) {
  std::string_view name;
  while (NextName(path, name)) {
    auto it = at->entries.find(name);
    if (it == at->entries.end()) {
      auto made = NewNode(true);
      at->entries.emplace(std::string(name), made);
      Durable(*at, name);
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
  auto copy = NewNode(node.folder);
  copy->data = node.data;
  if (!node.unsynced.empty()) copy->durable = node.durable;
  copy->unsynced = node.unsynced;
  copy->sharedFrom = node.sharedFrom;
  copy->sharedEnd = node.sharedEnd;
  copy->readOnly = node.readOnly;
  copy->folderChanges = node.folderChanges;
  if (node.undo.empty()) {
    for (const auto& [name, child] : node.entries) {
      copy->entries.emplace_hint(copy->entries.end(), name, Clone(*child));
    }
    return copy;
  }
  // A node both in the entries and in the way back is cloned once.
  std::map<const Node*, NodePtr> made;
  auto cloneOf = [&made](const NodePtr& child) {
    if (!child) return child;
    NodePtr& c = made[child.get()];
    if (!c) c = Clone(*child);
    return c;
  };
  for (const auto& [name, child] : node.entries) {
    copy->entries.emplace_hint(copy->entries.end(), name, cloneOf(child));
  }
  for (const Undo& u : node.undo) copy->undo.push_back({u.name, cloneOf(u.before)});
  return copy;
}

}  // namespace

struct MemoryImage {
  NodePtr root;
};

namespace memory {

bool Handles(std::string_view dosPath) {
  if (dosPath.size() >= 2 && dosPath[1] == ':') return DriveAt(DriveIndex(dosPath[0])) != nullptr;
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

std::unique_ptr<File::Impl> Open(std::string_view dosPath, OpenFor how) {
  std::optional<Resolved> r = Resolve(dosPath);
  if (!r) return nullptr;
  Place p = Locate(*r);
  if (p.parent == nullptr) return nullptr;
  if (p.node && (p.node->folder || (how != OpenFor::kRead && p.node->readOnly))) return nullptr;
  if (how == OpenFor::kCreate) {
    if (p.node) {
      Truncate(*p.node);
    } else {
      p.node = NewNode(false);
      FolderChange(*p.parent, r->names.back(), nullptr);
      p.parent->entries.emplace_hint(p.at, std::string(r->names.back()), p.node);
      ++S().changes;
    }
  } else if (!p.node) {
    return nullptr;
  }
  return std::make_unique<MemoryFile>(std::move(p.node), r->drive->epoch, how != OpenFor::kRead);
}

bool Exists(std::string_view dosPath) {
  std::optional<Resolved> r = Resolve(dosPath);
  return r && Target(*r) != nullptr;
}

bool Remove(std::string_view dosPath) {
  std::optional<Resolved> r = Resolve(dosPath);
  if (!r) return false;
  Place p = Locate(*r);
  if (!p.node || p.node->folder || p.node->readOnly) return false;
  FolderChange(*p.parent, p.at->first, std::move(p.node));
  p.parent->entries.erase(p.at);
  ++S().changes;
  return true;
}

bool MakeWritable(std::string_view dosPath) {
  std::optional<Resolved> r = Resolve(dosPath);
  if (!r) return false;
  Node* node = Target(*r);
  if (node == nullptr) return false;
  node->readOnly = false;
  ++S().changes;
  return true;
}

// Files only: the programs never rename a folder.
bool RenameReplace(std::string_view from, std::string_view to) {
  std::optional<Resolved> rf = Resolve(from);
  std::optional<Resolved> rt = Resolve(to);
  if (!rf || !rt || rf->drive != rt->drive) return false;
  Place pf = Locate(*rf);
  Place pt = Locate(*rt);
  if (!pf.node || pf.node->folder || pt.parent == nullptr) return false;
  // The target's read-only attribute protects it, as on DOS and Windows.
  if (pt.node && (pt.node->folder || pt.node->readOnly)) return false;
  if (pt.node == pf.node) return true;
  FolderChange(*pt.parent, rt->names.back(), pt.node);
  if (pt.node) {
    pt.at->second = pf.node;
  } else {
    pt.parent->entries.emplace_hint(pt.at, std::string(rt->names.back()), pf.node);
  }
  FolderChange(*pf.parent, pf.at->first, pf.node);
  pf.parent->entries.erase(pf.at);
  ++S().changes;
  return true;
}

void SyncFolderOf(std::string_view dosPath) {
  std::optional<Resolved> r = Resolve(dosPath);
  if (!r) return;
  Place p = Locate(*r);
  if (p.parent == nullptr) return;
  ForgetUndo(*p.parent);
  p.parent->folderChanges = 0;
}

std::string CurrentDirectory() {
  Drive* d = DriveAt(S().current);
  std::string out(1, static_cast<char>('A' + S().current));
  out += ':';
  if (d == nullptr || d->cwd.empty()) return out + "\\";
  for (const auto& n : d->cwd) {
    out += '\\';
    out += n;
  }
  return out;
}

bool ChangeDrive(int drive) {
  Drive* d = DriveAt(drive);
  if (d == nullptr) return false;
  // A current directory that is gone leaves the drive's root current.
  Node* cwd = CurrentFolder(*d);
  if (cwd == nullptr || !cwd->folder) d->cwd.clear();
  S().current = drive;
  return true;
}

bool ChangeDirectory(std::string_view dosPath) {
  std::optional<Resolved> r = Resolve(dosPath);
  if (!r) return false;
  Node* node = Target(*r);
  if (node == nullptr || !node->folder) return false;
  // The names may be views of the current directory itself.
  std::vector<std::string> cwd(r->names.begin(), r->names.end());
  r->drive->cwd.swap(cwd);
  S().current = r->index;
  return true;
}

// Folders: made, listed, removed and moved as the host's are.

bool MakeFolder(std::string_view dosPath) {
  std::optional<Resolved> r = Resolve(dosPath);
  if (!r) return false;
  Place p = Locate(*r);
  // A name there in any case was resolved to it.
  if (p.parent == nullptr || p.node || r->exists) return false;
  FolderChange(*p.parent, r->names.back(), nullptr);
  p.parent->entries.emplace_hint(p.at, std::string(r->names.back()), NewNode(true));
  ++S().changes;
  return true;
}

bool ListFolder(std::string_view dosPath, std::vector<FolderEntry>& entries) {
  std::optional<Resolved> r = Resolve(dosPath);
  if (!r) return false;
  const Node* folder = Target(*r);
  if (folder == nullptr || !folder->folder) return false;
  // The entries are kept in byte order.
  for (const auto& [name, node] : folder->entries) entries.push_back({name, node->folder});
  return true;
}

bool RemoveEmptyFolder(std::string_view dosPath) {
  std::optional<Resolved> r = Resolve(dosPath);
  if (!r) return false;
  Place p = Locate(*r);
  if (!p.node || !p.node->folder || !p.node->entries.empty()) return false;
  FolderChange(*p.parent, p.at->first, std::move(p.node));
  p.parent->entries.erase(p.at);
  ++S().changes;
  return true;
}

bool MoveFolder(std::string_view from, std::string_view to) {
  std::optional<Resolved> rf = Resolve(from);
  std::optional<Resolved> rt = Resolve(to);
  if (!rf || !rt || rf->drive != rt->drive) return false;
  Place pf = Locate(*rf);
  Place pt = Locate(*rt);
  if (!pf.node || !pf.node->folder || pt.parent == nullptr || pt.node || rt->exists) return false;
  // Never into itself: the target's folders all exist, so rt->nodes holds
  // each of them.
  for (const Node* up : rt->nodes) {
    if (up == pf.node.get()) return false;
  }
  FolderChange(*pt.parent, rt->names.back(), nullptr);
  pt.parent->entries.emplace_hint(pt.at, std::string(rt->names.back()), pf.node);
  FolderChange(*pf.parent, pf.at->first, pf.node);
  pf.parent->entries.erase(pf.at);
  ++S().changes;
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
  Node* cwd = CurrentFolder(*d);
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
  d->root = Clone(*image.root);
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
  return MakeFolders(d->root.get(), path) != nullptr;
}

bool MemoryPut(char letter, std::string_view path, std::string_view bytes) {
  ++S().changes;
  Drive* d = DriveAt(DriveIndex(letter));
  std::string_view parent;
  std::string_view name;
  if (d == nullptr || !SplitLast(path, parent, name)) return false;
  Node* folder = MakeFolders(d->root.get(), parent);
  if (folder == nullptr) return false;
  auto it = folder->entries.find(name);
  if (it == folder->entries.end()) {
    it = folder->entries.emplace(std::string(name), NewNode(false)).first;
  } else if (it->second->folder) {
    return false;
  }
  Durable(*folder, name);
  Node& file = *it->second;
  file.data.assign(bytes);
  SyncFile(file);
  return true;
}

std::optional<std::string> MemoryGet(char letter, std::string_view path) {
  Drive* d = DriveAt(DriveIndex(letter));
  if (d == nullptr) return std::nullopt;
  Node* node = WalkExact(d->root.get(), path);
  if (node == nullptr || node->folder) return std::nullopt;
  return node->data;
}

bool MemoryHas(char letter, std::string_view path) {
  Drive* d = DriveAt(DriveIndex(letter));
  if (d == nullptr) return false;
  return WalkExact(d->root.get(), path) != nullptr;
}

bool MemoryRemove(char letter, std::string_view path) {
  ++S().changes;
  Drive* d = DriveAt(DriveIndex(letter));
  std::string_view parent;
  std::string_view name;
  if (d == nullptr || !SplitLast(path, parent, name)) return false;
  Node* folder = WalkExact(d->root.get(), parent);
  if (folder == nullptr || !folder->folder) return false;
  auto it = folder->entries.find(name);
  bool had = it != folder->entries.end();
  if (had) folder->entries.erase(it);
  Durable(*folder, name);
  return had;
}

bool MemorySetReadOnly(char letter, std::string_view path, bool readOnly) {
  ++S().changes;
  Drive* d = DriveAt(DriveIndex(letter));
  if (d == nullptr) return false;
  Node* node = WalkExact(d->root.get(), path);
  if (node == nullptr) return false;
  node->readOnly = readOnly;
  return true;
}

std::vector<std::string> MemoryList(char letter, std::string_view path) {
  std::vector<std::string> out;
  Drive* d = DriveAt(DriveIndex(letter));
  if (d == nullptr) return out;
  Node* node = WalkExact(d->root.get(), path);
  if (node == nullptr || !node->folder) return out;
  for (const auto& [name, child] : node->entries) out.push_back(name);
  return out;
}

bool MemoryEnter(char letter, std::string_view path) {
  int i = DriveIndex(letter);
  Drive* d = DriveAt(i);
  if (d == nullptr) return false;
  Node* node = WalkExact(d->root.get(), path);
  if (node == nullptr || !node->folder) return false;
  // Filled in place: a fuzz target enters its folder before every input.
  d->cwd.clear();
  std::string_view name;
  while (NextName(path, name)) d->cwd.emplace_back(name);
  S().current = i;
  return true;
}

void UseHostCurrentDirectory() {
  S().current = -1;
  host::ForgetCurrentDirectory();
}

}  // namespace platform
