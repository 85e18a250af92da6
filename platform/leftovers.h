// What a start needs to tell a temporary file that a killed run left from
// one of a run still at work: whether the process that wrote it is still
// there. Kept apart from dosfs.h's file operations, for these only serve
// that clean-up.
#pragma once

namespace platform {

// This process's id, as ReplaceFileAtomically writes it into a temporary
// file's name.
[[nodiscard]] unsigned long OwnProcessId();

// True when no process of id `pid` runs on this system.
[[nodiscard]] bool ProcessIsGone(unsigned long pid);

}  // namespace platform
