// A stand-in for DOSBox's program in the Windows window test: it writes
// the folder it was started in and its arguments, one a line, into
// dosbox-args.txt there, and ends. Built as dosbox.exe.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  char folder[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof folder, folder);
  std::FILE* out = std::fopen("dosbox-args.txt", "wb");
  if (out == nullptr) return 1;
  std::fprintf(out, "folder %s\n", folder);
  for (int i = 1; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
  return std::fclose(out) == 0 ? 0 : 1;
}
