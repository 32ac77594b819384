#pragma once
// Files in the per-user data folder and the packaged data folder.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace eng::files {

// $XDG_DATA_HOME/NAME, else ~/.local/share/NAME, NAME being the program's folder name (see
// set_user_folder_name); `set_user_dir` overrides it.
std::string user_dir();
void set_user_dir(const std::string& dir);
// The folder name under the data home ("engine-app" until the program names it); a name with
// a slash, "." or ".." is ignored.
void set_user_folder_name(const std::string& name);
std::string user_path(const std::string& name);

// The packaged data folder (the repository's data/); `set_data_dir` overrides it.
std::string data_dir();
void set_data_dir(const std::string& dir);
std::string data_path(const std::string& relative);

// Settings, caches and manifests are small: a larger file is taken as unreadable (and left alone).
constexpr size_t MAX_TEXT_FILE_BYTES = size_t{1} << 20;
// Arrays and objects nested deeper than this make a JSON text malformed.
constexpr int MAX_JSON_DEPTH = 64;

bool exists(const std::string& path);
// Whole file as text; nullopt when it cannot be read or is over `max_bytes` (error text in
// `error`, if given).
std::optional<std::string> read_text(const std::string& path, std::string* error = nullptr,
                                     size_t max_bytes = MAX_TEXT_FILE_BYTES);
bool write_text(const std::string& path, const std::string& text, std::string* error = nullptr);
// Renames over an existing target.
bool rename_replace(const std::string& from, const std::string& to, std::string* error = nullptr);
bool remove(const std::string& path, std::string* error = nullptr);
bool make_dirs(const std::string& dir, std::string* error = nullptr);

// Writes a temporary file beside the target, flushes and syncs it, renames it over the target and
// syncs the folder: a crash leaves the old file or the new one, never a torn one.
bool atomic_write_text(const std::string& path, const std::string& text, std::string* error = nullptr);

// Where an atomic replace stopped; Done when the target holds the new text.
enum class ReplaceStep { Done, Open, Write, Sync, Verify, Rename };

// The same protocol with a named temporary file and a check of the text read back from it before
// the rename. When only the rename fails, the verified temporary file is kept (the caller may fall
// back on it); at every other failure it is removed. `error` gets the platform's text.
ReplaceStep atomic_replace(const std::string& path, const std::string& text, const std::string& tmp_path,
                           const std::function<bool(const std::string& read_back)>& verify,
                           std::string* error = nullptr);

// JSON object or array from a file; nullopt (and no exception) on a missing, oversized or
// malformed file.
std::optional<nlohmann::json> read_json(const std::string& path, std::string* error = nullptr);
// nullopt on malformed text, including nesting deeper than MAX_JSON_DEPTH.
std::optional<nlohmann::json> parse_json(const std::string& text);
// Compact UTF-8 text; invalid UTF-8 in strings is replaced rather than thrown on.
std::string to_json_text(const nlohmann::json& j);

// Test hook: make the next atomic writes fail at a step ("write", "sync", "verify", "rename").
void set_atomic_write_fault(const std::string& step);

}  // namespace eng::files
