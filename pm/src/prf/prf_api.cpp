// SPDX-License-Identifier: MIT
// The Prf* calls. A handle holds the profile's path (made absolute at open), the document
// last read from it and the file's version it came from. Reads answer from that document;
// every write locks the folder, reads the file afresh if it is no longer that version (another
// program saved, or it was edited), plans its one change, writes the file with it (atomically,
// in place of the old) and only then applies it to the document, so writers in other processes
// lose nothing, and the handle then holds what it wrote. A save of several entries thus reads
// the file once, at its open. An absent file reads as an empty profile and is created by its
// first write. What goes wrong is told on stderr once per run and file. Start at
// PrfOpenProfile.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pm/pmshl.h"
#include "prf/prf_state.h"
#include "prf/profile_doc.h"
#include "prf/profile_handles.h"
#include "prf/profile_store.h"

namespace pm::prf {
namespace {

struct OpenProfile {
  std::string path;
  Document doc;
  FileStamp stamp;     // the file's version that `doc` holds
  bool swept = false;  // the leftovers of killed saves were looked for
};

// The service's state for one run of a program: its open profiles and the files already told
// about on stderr. The program opens its profile for every load and save; a damaged or
// unwritable file is worth one message a run, not one per save.
struct Service {
  HandleTable<OpenProfile> profiles;
  std::set<std::string> toldDamaged;
  std::set<std::string> toldFailed;
  std::set<std::string> toldLeftovers;
};

Service& State() {
  static Service service;
  return service;
}

HandleTable<OpenProfile>& Profiles() { return State().profiles; }

// Lines that could not be read: one message for the file, with how many and where the first is.
void ReportDamage(const std::string& path, const BadLines& bad) {
  if (bad.count == 0 || !State().toldDamaged.insert(path).second) return;
  const BadLine& first = bad.first.front();
  if (bad.count == 1) {
    std::fprintf(stderr, "%s:%zu: 1 line not understood: %s; it is kept as it is\n", path.c_str(),
                 first.line, first.reason.c_str());
  } else {
    std::fprintf(stderr,
                 "%s:%zu: %zu lines not understood, the first here: %s; they are kept as they "
                 "are\n",
                 path.c_str(), first.line, bad.count, first.reason.c_str());
  }
}

// A profile that cannot be read or written: told once, whichever call meets it first.
void ReportFailure(const std::string& path, const char* what, const std::string& why) {
  if (!State().toldFailed.insert(path).second) return;
  std::fprintf(stderr, "%s: %s (%s)\n", path.c_str(), what, why.c_str());
}

// Temporary files of killed saves, removed by a save: told once, with how many and which.
void ReportLeftovers(const std::string& path, const std::vector<std::string>& removed) {
  if (removed.empty() || !State().toldLeftovers.insert(path).second) return;
  if (removed.size() == 1) {
    std::fprintf(stderr, "%s: removed %s beside it, left by a save that was killed\n", path.c_str(),
                 removed.front().c_str());
  } else {
    std::fprintf(stderr,
                 "%s: removed %zu temporary files beside it (%s, ...), left by saves that were "
                 "killed\n",
                 path.c_str(), removed.size(), removed.front().c_str());
  }
}

constexpr const char* kCannotRead =
    "cannot read the profile; nothing is read from it or saved to it";
constexpr const char* kCannotSave = "cannot save the profile; its changes are lost";

// Reads and parses the file, unless it is still the version `stamp` that `doc` holds; `doc`
// and `stamp` are replaced only when the read succeeds. The old document goes before the new
// text is parsed, so a large profile is held about once, not twice.
ReadStatus Load(const std::string& path, Document& doc, FileStamp& stamp, std::string& why) {
  FileText text;
  FileStamp read;
  const ReadStatus status = ReadProfileFile(path, text, why, &read, &stamp);
  if (status == ReadStatus::kUnchanged) return status;
  if (status == ReadStatus::kFailed) {
    stamp = FileStamp();
    return status;
  }
  {
    // Moved out and dropped: assigning an empty document would keep the old text's buffer.
    const Document old = std::move(doc);
  }
  BadLines bad;
  doc = Document::Parse(std::move(text), &bad);
  stamp = read;
  ReportDamage(path, bad);
  return status;
}

// The folder the process was started in, by the path the kernel last knew it by, once it has
// been removed (getcwd fails then): "/home/ann/work (deleted)" without its mark.
std::string RemovedFolder() {
  char link[4096];
  const ssize_t n = ::readlink("/proc/self/cwd", link, sizeof link - 1);
  if (n <= 0) return {};
  std::string path(link, static_cast<size_t>(n));
  constexpr std::string_view kMark = " (deleted)";
  if (path.ends_with(kMark)) path.resize(path.size() - kMark.size());
  return path.starts_with('/') ? path : std::string();
}

std::optional<std::string> AbsolutePath(PCSZ name) {
  if (!name || !*name) return std::nullopt;
  if (name[0] == '/') return std::string(name);
  std::vector<char> cwd(4096);
  while (!::getcwd(cwd.data(), cwd.size())) {
    if (errno != ERANGE || cwd.size() >= (1u << 20)) {
      // A removed folder: what is lost is what would be saved there, told by the path the
      // folder had.
      const int error = errno;
      const std::string folder = error == ENOENT ? RemovedFolder() : std::string();
      ReportFailure(folder.empty() ? std::string(name) : folder + "/" + name,
                    error == ENOENT ? kCannotSave : kCannotRead, std::strerror(error));
      return std::nullopt;
    }
    cwd.resize(cwd.size() * 2);
  }
  std::string path(cwd.data());
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path + name;
}

// A caller's name, bounded: nothing past kMaxNameBytes is read.
std::optional<std::string_view> Name(PCSZ name) {
  if (!name) return std::nullopt;
  const size_t length = ::strnlen(name, kMaxNameBytes + 1);
  if (length == 0 || length > kMaxNameBytes) return std::nullopt;
  return std::string_view(name, length);
}

// Names, each with its NUL, and one more NUL at the end.
std::string NameList(const std::vector<Bytes>& names) {
  std::string list;
  for (const Bytes& name : names) {
    list += name;
    list.push_back('\0');
  }
  list.push_back('\0');
  return list;
}

// A list longer than the caller's `size` bytes, cut as PM cuts it: the names that fit, and
// the one cut short ends in a NUL at the last byte, so every name in the buffer ends within
// it; only the list's second NUL is missing.
void CopyCutList(char* out, std::string_view list, size_t size) {
  if (size == 0) return;
  std::memcpy(out, list.data(), size - 1);
  out[size - 1] = '\0';
}

// The enumeration that a null application or key asks for; nullopt when both are given.
std::optional<std::string> Enumeration(const Document& doc, PCSZ app, PCSZ key) {
  if (!app) return NameList(doc.Apps());
  if (!key) {
    const auto name = Name(app);
    return NameList(name ? doc.Keys(*name) : std::vector<Bytes>{});
  }
  return std::nullopt;
}

std::optional<Bytes> FindValue(const Document& doc, PCSZ app, PCSZ key) {
  const auto a = Name(app);
  const auto k = Name(key);
  return a && k ? doc.Find(*a, *k) : std::nullopt;
}

BOOL SaveFailed(const OpenProfile& profile, const std::string& why) {
  ReportFailure(profile.path, kCannotSave, why);
  return FALSE;
}

// Lock, re-read the file unless it is still the version the handle holds, plan the change, write
// the file with it, unlock; the handle then holds what was written, or else the file as it is
// now. A change that would leave the text as it is writes nothing, so an absent file stays
// absent. The handle's first write also removes what killed saves left beside the file.
template <typename Plan>
BOOL Modify(HINI hini, Plan plan) {
  OpenProfile* profile = Profiles().Get(hini);
  if (!profile) return FALSE;
  const ProfileLock lock(profile->path);
  if (!lock.held()) return SaveFailed(*profile, lock.why());
  if (!profile->swept) {
    profile->swept = true;
    ReportLeftovers(profile->path, RemoveLeftovers(profile->path));
  }
  std::string why;
  if (Load(profile->path, profile->doc, profile->stamp, why) == ReadStatus::kFailed) {
    return SaveFailed(*profile, why);
  }
  const Change change = plan(std::as_const(profile->doc));
  if (change.empty()) return TRUE;
  if (change.SizeAfter(profile->doc) > kMaxFileBytes) {
    return SaveFailed(*profile, std::string("it would be ") + kTooLarge);
  }
  if (!ReplaceProfileFile(profile->path, change.Pieces(profile->doc), why, &profile->stamp)) {
    return SaveFailed(*profile, why);
  }
  profile->doc.Apply(change);
  return TRUE;
}

BOOL Write(HINI hini, PCSZ app, PCSZ key, std::optional<std::string_view> value) {
  const auto a = Name(app);
  if (!a) return FALSE;
  if (!key) return Modify(hini, [&](const Document& doc) { return doc.PlanEraseApp(*a); });
  const auto k = Name(key);
  if (!k) return FALSE;
  if (value && value->size() > kMaxValueBytes) return FALSE;
  return Modify(hini, [&](const Document& doc) {
    return value ? doc.PlanSet(*a, *k, *value) : doc.PlanEraseKey(*a, *k);
  });
}

}  // namespace

void StartAfresh() {
  Service& service = State();
  service.profiles.Clear();
  service.toldDamaged.clear();
  service.toldFailed.clear();
}

}  // namespace pm::prf

using pm::prf::OpenProfile;
using pm::prf::ReadStatus;

HINI PrfOpenProfile(HAB /*hab*/, PCSZ pszFileName) {
  auto path = pm::prf::AbsolutePath(pszFileName);
  if (!path) return NULLHANDLE;
  auto profile = std::make_unique<OpenProfile>();
  profile->path = std::move(*path);
  std::string why;
  const ReadStatus status = pm::prf::Load(profile->path, profile->doc, profile->stamp, why);
  if (status == ReadStatus::kFailed) {
    pm::prf::ReportFailure(profile->path, pm::prf::kCannotRead, why);
    return NULLHANDLE;
  }
  // An absent file is an empty profile until its first write creates it; only its folder must
  // be there. Without it nothing is lost but what would be saved, and the message says so.
  if (status == ReadStatus::kAbsent && !pm::prf::FolderExists(profile->path, why)) {
    pm::prf::ReportFailure(profile->path, pm::prf::kCannotSave, why);
    return NULLHANDLE;
  }
  return pm::prf::Profiles().Add(std::move(profile));
}

BOOL PrfCloseProfile(HINI hini) { return pm::prf::Profiles().Remove(hini) ? TRUE : FALSE; }

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax) {
  const OpenProfile* profile = pm::prf::Profiles().Get(hini);
  if (!profile || !pBuffer || cchBufferMax == 0) return 0;
  char* out = static_cast<char*>(pBuffer);

  if (const auto list = pm::prf::Enumeration(profile->doc, pszApp, pszKey)) {
    // A whole list is counted without its final NUL; a cut one is all that was copied.
    if (list->size() <= cchBufferMax) {
      std::memcpy(out, list->data(), list->size());
      return static_cast<ULONG>(list->size() - 1);
    }
    pm::prf::CopyCutList(out, *list, cchBufferMax);
    return cchBufferMax;
  }

  // The text is the value up to its first NUL; the default may be the buffer itself.
  std::string_view text;
  const auto value = pm::prf::FindValue(profile->doc, pszApp, pszKey);
  if (value) {
    text = std::string_view(*value).substr(0, value->find('\0'));
  } else if (pszDefault) {
    text = std::string_view(pszDefault, ::strnlen(pszDefault, cchBufferMax - 1));
  }
  const size_t n = std::min<size_t>(text.size(), cchBufferMax - 1);
  std::memmove(out, text.data(), n);
  out[n] = '\0';
  return static_cast<ULONG>(n + 1);
}

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                         PULONG pulBufferLength) {
  const OpenProfile* profile = pm::prf::Profiles().Get(hini);
  if (!profile || !pulBufferLength) return FALSE;

  const auto list = pm::prf::Enumeration(profile->doc, pszApp, pszKey);
  const auto value = list ? list : pm::prf::FindValue(profile->doc, pszApp, pszKey);
  if (!value) return FALSE;
  const size_t n = std::min<size_t>(value->size(), *pulBufferLength);
  if (n > 0 && !pBuffer) return FALSE;
  const bool whole = n == value->size();
  if (list && !whole) {
    pm::prf::CopyCutList(static_cast<char*>(pBuffer), *list, n);
  } else if (n > 0) {
    std::memcpy(pBuffer, value->data(), n);
  }
  // As for strings, a complete list is counted without its final NUL.
  *pulBufferLength = static_cast<ULONG>(list && whole ? n - 1 : n);
  return whole ? TRUE : FALSE;
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen) {
  const OpenProfile* profile = pm::prf::Profiles().Get(hini);
  if (!profile || !pulReqLen) return FALSE;
  if (const auto list = pm::prf::Enumeration(profile->doc, pszApp, pszKey)) {
    *pulReqLen = static_cast<ULONG>(list->size());
    return TRUE;
  }
  const auto value = pm::prf::FindValue(profile->doc, pszApp, pszKey);
  if (!value) return FALSE;
  *pulReqLen = static_cast<ULONG>(value->size());
  return TRUE;
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData) {
  if (!pszData) return pm::prf::Write(hini, pszApp, pszKey, std::nullopt);
  // Bounded: a text longer than a value may be is refused without reading further.
  const size_t length = ::strnlen(pszData, pm::prf::kMaxValueBytes);
  if (length >= pm::prf::kMaxValueBytes) return FALSE;
  return pm::prf::Write(hini, pszApp, pszKey, std::string_view(pszData, length + 1));
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData, ULONG cchDataLen) {
  if (!pData) return pm::prf::Write(hini, pszApp, pszKey, std::nullopt);
  if (cchDataLen > pm::prf::kMaxValueBytes) return FALSE;
  return pm::prf::Write(hini, pszApp, pszKey,
                        std::string_view(static_cast<const char*>(pData), cchDataLen));
}
