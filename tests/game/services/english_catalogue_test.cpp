// Every Chinese source text that game code passes to a translation call must have an English
// entry in data/locale/en/*.json. The failure message lists the texts that lack one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cctype>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Appends the UTF-8 form of a code point.
void put_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

// The value of the body of a C++ string literal.
std::string unescape(const std::string& body) {
    std::string out;
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        // A backslash as the last byte has nothing after it to escape, so it is copied like an
        // ordinary character.
        if (c != '\\' || i + 1 >= body.size()) {
            out += c;
            continue;
        }
        char e = body[++i];
        switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'u':
            case 'U': {
                size_t len = e == 'u' ? 4 : 8;
                put_utf8(out, static_cast<uint32_t>(std::stoul(body.substr(i + 1, len), nullptr, 16)));
                // Leaves i on the last hex digit; the loop's ++i then steps to the character after
                // the escape.
                i += len;
                break;
            }
            case 'x': {
                size_t j = i + 1;
                while (j < body.size() && std::isxdigit(static_cast<unsigned char>(body[j]))) ++j;
                out += static_cast<char>(std::stoul(body.substr(i + 1, j - i - 1), nullptr, 16));
                i = j - 1;
                break;
            }
            // Covers escapes that stand for themselves, such as \" and \\: the backslash is
            // dropped and the character kept.
            default: out += e; break;
        }
    }
    return out;
}

bool has_non_ascii(const std::string& s) {
    // The bytes are read as unsigned char because plain char may be signed, and then no byte would
    // compare as 0x80 or more.
    for (unsigned char c : s)
        if (c >= 0x80) return true;
    return false;
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool is_word(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

size_t skip_space(const std::string& code, size_t i) {
    while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
    return i;
}

// The translation calls: tr, tr_format, translate, translate_format and VarnholdLocale::text.
bool is_translation_call(const std::string& code, size_t start, const std::string& name) {
    // These names count whatever qualifies them, so tr( and eng::tr( both match. The name text is
    // too common for that and must directly follow its owner.
    if (name == "tr" || name == "tr_format" || name == "translate" || name == "translate_format") return true;
    const std::string owner = "VarnholdLocale::";
    return name == "text" && start >= owner.size() && code.compare(start - owner.size(), owner.size(), owner) == 0;
}

// Source texts given as literals (adjacent literals joined) to the translation calls.
std::set<std::string> translated_sources(const fs::path& game_dir) {
    std::set<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(game_dir)) {
        auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string code = read_file(entry.path());
        for (size_t i = 0; i < code.size(); ++i) {
            // Only the first character of a word goes on, so the tr at the end of distr is not
            // taken for a call.
            if (!is_word(code[i]) || (i > 0 && is_word(code[i - 1]))) continue;
            size_t j = i;
            while (j < code.size() && is_word(code[j])) ++j;
            const std::string name = code.substr(i, j - i);
            const size_t start = i;
            // Resumes right after the name, not after the arguments, so calls nested inside the
            // arguments are found too.
            i = j - 1;
            if (!is_translation_call(code, start, name)) continue;
            size_t k = skip_space(code, j);
            if (k >= code.size() || code[k] != '(') continue;
            k = skip_space(code, k + 1);
            std::string joined;
            // Joins literals as the compiler does: "草屋" "升级" becomes 草屋升级. The first character
            // that is not a quote ends the loop, so later arguments are not read and a call such
            // as tr(name) leaves joined empty.
            while (k < code.size() && code[k] == '"') {
                // A backslash skips two characters, so an escaped quote does not end the literal.
                size_t e = k + 1;
                while (e < code.size() && code[e] != '"') e += code[e] == '\\' ? 2 : 1;
                if (e >= code.size()) break;
                joined += unescape(code.substr(k + 1, e - k - 1));
                k = skip_space(code, e + 1);
            }
            // Pure ASCII texts such as "Lv1" need no entry. The set merges a text used in several
            // places.
            if (has_non_ascii(joined)) out.insert(joined);
        }
    }
    return out;
}

std::set<std::string> english_entries(const fs::path& dir) {
    std::set<std::string> out;
    // With no directory the set is empty and the catalogue test lists each source text as missing,
    // instead of the iterator throwing.
    if (!fs::is_directory(dir)) return out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        // With exceptions off, malformed JSON gives a discarded value that is not an object. That
        // file is reported and the remaining ones are still read.
        auto doc = nlohmann::json::parse(read_file(entry.path()), nullptr, false);
        EXPECT_TRUE(doc.is_object()) << entry.path() << " is not a JSON object";
        if (!doc.is_object()) continue;
        for (const auto& [source, text] : doc.items()) {
            EXPECT_TRUE(text.is_string() && !text.get<std::string>().empty())
                << entry.path().filename() << ": " << source << " has no English text";
            // Inserted even when its translation is bad, so the key is reported once above and not
            // again as missing.
            out.insert(source);
        }
    }
    return out;
}

TEST(EnglishCatalogue, ScannerFindsLiteralCalls) {
    fs::path dir = fs::temp_directory_path() / "vh_catalogue_scan";
    // Files left by an earlier run would add their texts to the scan result.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "sample.cpp") << R"(
        auto a = eng::tr("开始");
        auto b = eng::tr_format("第 %d / %d 波", {1, 2});
        auto c = VarnholdLocale::text("草屋" "升级");
        auto d = tr("%s\u3000剩余敌人：%d");
        auto e = eng::tr("Lv1");
        auto f = eng::tr(name);
        auto g = distr("不算");
    )";
    std::set<std::string> want = {"开始", "第 %d / %d 波", "草屋升级", "%s\u3000剩余敌人：%d"};
    EXPECT_EQ(translated_sources(dir), want);
    fs::remove_all(dir);
}

TEST(EnglishCatalogue, EverySourceTextHasAnEnglishEntry) {
    const fs::path root = VH_SOURCE_ROOT;
    std::set<std::string> english = english_entries(root / "data/locale/en");
    // Gathers the gaps in one string, so a single failure lists them all.
    std::string missing;
    for (const auto& source : translated_sources(root / "game"))
        if (!english.count(source)) missing += "\n  " + source;
    EXPECT_TRUE(missing.empty()) << "Source texts with no English entry in data/locale/en:" << missing;
}

}  // namespace
