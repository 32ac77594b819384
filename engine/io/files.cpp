/*
 * Works out where user and packaged files live, and reads, writes, renames and removes them.
 * Failed file calls come back as false, nullopt or a ReplaceStep, with the reason in an optional
 * string. Durable writes go through atomic_replace: the text goes to a temporary file, is synced,
 * may be read back and checked, and is then renamed over the target. JSON gets a depth scan before
 * the parser sees it.
 */
#include "engine/io/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/log.h"

namespace eng::files {
namespace {
std::string g_user_dir;
std::string g_user_folder_name = "engine-app";
std::string g_data_dir;
std::string g_fault;

std::string errno_text() { return std::strerror(errno); }

void set_error(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// A bare "save.json" has no parent, and an empty path cannot be opened, so the current folder is
// used.
std::string parent_of(const std::string& path) {
    auto p = std::filesystem::path(path).parent_path();
    return p.empty() ? "." : p.string();
}
}  // namespace

// An empty variable counts as unset. With only HOME set, to /home/me, the result is
// /home/me/.local/share/engine-app; without HOME it starts at /tmp.
std::string user_dir() {
    if (!g_user_dir.empty()) return g_user_dir;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/.local/share";
    }
    return base + "/" + g_user_folder_name;
}

void set_user_dir(const std::string& dir) { g_user_dir = dir; }

void set_user_folder_name(const std::string& name) {
    // A name that would leave the data home (or be no folder at all) keeps the one before.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return;
    g_user_folder_name = name;
}

// Creates the user folder on the way. A folder that cannot be made is not reported here; the
// caller's own open fails instead.
std::string user_path(const std::string& name) {
    std::string dir = user_dir();
    make_dirs(dir);
    return dir + "/" + name;
}

std::string data_dir() {
    if (!g_data_dir.empty()) return g_data_dir;
#ifdef VH_DATA_DIR
    return VH_DATA_DIR;
#else
    return "data";
#endif
}

void set_data_dir(const std::string& dir) { g_data_dir = dir; }
std::string data_path(const std::string& relative) { return data_dir() + "/" + relative; }

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::optional<std::string> read_text(const std::string& path, std::string* error, size_t max_bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        set_error(error, errno_text());
        return std::nullopt;
    }
    std::string out;
    char buf[16384];
    size_t n;
    bool too_large = false;
    // Reads one chunk past the cap at most, so an endless or huge file costs nothing more.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // Tested before the append, so `out` stays within the cap. With the default of 1048576
        // bytes, a file of exactly 64 full chunks passes and one more byte is refused at the 65th
        // read.
        if (out.size() + n > max_bytes) {
            too_large = true;
            break;
        }
        out.append(buf, n);
    }
    bool failed = std::ferror(f);
    std::fclose(f);
    if (failed || too_large) {
        set_error(error, too_large ? "file too large" : "read error");
        if (too_large) log_warning("files: " + path + " is over " + std::to_string(max_bytes) + " bytes, not read");
        return std::nullopt;
    }
    return out;
}

bool write_text(const std::string& path, const std::string& text, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        set_error(error, errno_text());
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose flushes the last buffered bytes, so a full disk may show up only here. It stands
    // first so that the file is closed even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) set_error(error, errno_text());
    return ok;
}

bool rename_replace(const std::string& from, const std::string& to, std::string* error) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        set_error(error, errno_text());
        return false;
    }
    return true;
}

bool remove(const std::string& path, std::string* error) {
    if (::unlink(path.c_str()) != 0) {
        set_error(error, errno_text());
        return false;
    }
    return true;
}

bool make_dirs(const std::string& dir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The error code is tested, not the return value, which is false for a folder that already
    // exists.
    if (ec) {
        set_error(error, ec.message());
        return false;
    }
    return true;
}

ReplaceStep atomic_replace(const std::string& path, const std::string& text, const std::string& tmp_path,
                           const std::function<bool(const std::string& read_back)>& verify, std::string* error) {
    int fd = ::open(tmp_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        set_error(error, errno_text());
        return ReplaceStep::Open;
    }
    // Callers build the reason before close and unlink run, as these may change errno.
    auto fail = [&](ReplaceStep step, const std::string& why) {
        if (fd >= 0) ::close(fd);
        ::unlink(tmp_path.c_str());
        set_error(error, why);
        return step;
    };
    size_t done = 0;
    while (done < text.size()) {
        if (g_fault == "write") return fail(ReplaceStep::Write, "simulated write failure");
        // write may take part of the bytes or be interrupted by a signal; `done` marks where the
        // next pass resumes.
        ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            return fail(ReplaceStep::Write, errno_text());
        }
        done += static_cast<size_t>(w);
    }
    if (g_fault == "sync") return fail(ReplaceStep::Sync, "simulated sync failure");
    // Without this the rename could reach the disk before the contents, leaving a partial target
    // after a power cut.
    if (::fsync(fd) != 0) return fail(ReplaceStep::Sync, errno_text());
    const int closing = fd;
    // Cleared first so that fail does not close the same descriptor twice.
    fd = -1;
    if (::close(closing) != 0) return fail(ReplaceStep::Sync, errno_text());
    if (verify) {
        // read_text applies its default cap, so with a verify callback a text over 1048576 bytes
        // stops at Verify.
        auto back = read_text(tmp_path);
        if (g_fault == "verify" || !back || !verify(*back)) return fail(ReplaceStep::Verify, "read-back check failed");
    }
    if (g_fault == "rename" || std::rename(tmp_path.c_str(), path.c_str()) != 0) {
        set_error(error, g_fault == "rename" ? "simulated rename failure" : errno_text());
        return ReplaceStep::Rename;
    }
    // The rename is a change to the folder, which needs its own sync to last. The outcome is not
    // reported, because the target already holds the new text.
    int dfd = ::open(parent_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return ReplaceStep::Done;
}

bool atomic_write_text(const std::string& path, const std::string& text, std::string* error) {
    const std::string tmp = path + ".tmp";
    ReplaceStep step = atomic_replace(path, text, tmp, nullptr, error);
    // atomic_replace keeps the temporary file after a failed rename; nothing here falls back on
    // it.
    if (step == ReplaceStep::Rename) ::unlink(tmp.c_str());
    return step == ReplaceStep::Done;
}

namespace {
// Nesting depth of a JSON text's arrays and objects, brackets inside strings not counted.
bool nesting_within(const std::string& text, int max_depth) {
    // With a limit of 64, the 65th nested bracket ends the scan before the parser builds anything.
    // Pairs need not match here: "[}" passes and the parser rejects it.
    int depth = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}
}  // namespace

std::optional<nlohmann::json> parse_json(const std::string& text) {
    if (!nesting_within(text, MAX_JSON_DEPTH)) return std::nullopt;
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

std::optional<nlohmann::json> read_json(const std::string& path, std::string* error) {
    auto text = read_text(path, error);
    if (!text) return std::nullopt;
    auto j = parse_json(*text);
    if (!j) set_error(error, "malformed JSON");
    return j;
}

std::string to_json_text(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// Stays in force until the next call; a name that is no step switches it off.
void set_atomic_write_fault(const std::string& step) { g_fault = step; }

}  // namespace eng::files
