/*
 * Encodes the page once, then tries numbered names in turn until one can be created anew, and
 * writes the bytes there. A name already taken moves the search on; another failure to create the
 * file ends it with a reason in `error`.
 */
#include "dos/graphics/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dos/graphics/page_png.h"

namespace bgi {

std::string SaveScreenshot(const Framebuffer& page, const std::string& dir, std::string* error) {
  const std::vector<std::uint8_t> png = EncodePalettePng(page);
  for (int n = 1; n <= 9999; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "velm%04d.png", n);
    std::string path = dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
    // A new file only: an older shot, or a link somebody left, is kept.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST || errno == ELOOP) continue;
      *error = std::strerror(errno);
      return {};
    }
    std::size_t done = 0;
    int failure = 0;
    // write may take fewer bytes than asked, so each round goes on from `done`; an interrupted
    // call is simply repeated.
    while (done < png.size()) {
      const ssize_t written = write(fd, png.data() + done, png.size() - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        failure = written < 0 ? errno : ENOSPC;
        break;
      }
      done += static_cast<std::size_t>(written);
    }
    // close can report an error too, but the first failure keeps its code.
    if (close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
      *error = std::strerror(failure);
      // Removing the partial file also frees its number.
      unlink(path.c_str());
      return {};
    }
    return path;
  }
  *error = "no free name velm0001.png to velm9999.png";
  return {};
}

}  // namespace bgi
