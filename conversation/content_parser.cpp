// JSON reading of the content files through the JSON wrapper (size and nesting
// limits: a content file is data, whoever wrote it). A field that is missing or
// of the wrong type is reported once and read as its empty value, so that one
// broken field never hides the problems of the others.
#include "conversation/content_parser.h"

#include <cstdio>

#include "engine/services/json.h"

namespace {

using Json = eng::json::Value;

// The shipped files are under 10 KB and nest four deep: these limits leave room and stop a hostile file.
constexpr eng::json::Limits kContentLimits{1u << 20, 16, true};

class Reader {
public:
    Reader(const std::string& file, std::vector<ContentProblem>& problems) : file_(file), problems_(problems) {}

    void problem(const std::string& field, const std::string& message) { problems_.push_back({file_, field, message}); }
    void problemAt(size_t offset, const std::string& message) {
        ContentProblem p{file_, "", message};
        p.offset = offset;
        problems_.push_back(std::move(p));
    }

    // The object must already be known to be a JSON object, since FindMember may not be called on
    // other values. The pointer returned points into the document and is valid only while that
    // document lives.
    const Json* member(const Json& object, const char* name, const std::string& field) {
        auto it = object.FindMember(name);
        if (it == object.MemberEnd()) {
            problem(field, "missing");
            return nullptr;
        }
        return &it->value;
    }

    int integer(const Json& object, const char* name, const std::string& path, int fallback = 0) {
        const std::string field = join(path, name);
        const Json* v = member(object, name, field);
        if (!v) return fallback;
        // IsInt also refuses 3.0 and numbers beyond the range of int, so GetInt below cannot
        // truncate.
        if (!v->IsInt()) {
            problem(field, "must be a whole number");
            return fallback;
        }
        return v->GetInt();
    }

    std::string text(const Json& object, const char* name, const std::string& path) {
        const std::string field = join(path, name);
        const Json* v = member(object, name, field);
        if (!v) return {};
        return textOf(*v, field);
    }

    std::string textOf(const Json& v, const std::string& field) {
        if (!v.IsString()) {
            problem(field, "must be a text");
            return {};
        }
        // The length is passed along so that a text with an escaped zero character is not cut
        // short there.
        return std::string(v.GetString(), v.GetStringLength());
    }

    const Json* array(const Json& object, const char* name, const std::string& path) {
        const std::string field = join(path, name);
        const Json* v = member(object, name, field);
        if (!v) return nullptr;
        if (!v->IsArray()) {
            problem(field, "must be a list");
            return nullptr;
        }
        return v;
    }

    bool isObject(const Json& v, const std::string& field) {
        if (v.IsObject()) return true;
        problem(field, "must be an object");
        return false;
    }

    static std::string join(const std::string& path, const char* name) {
        // Top-level fields have an empty path and are named without a leading dot.
        return path.empty() ? std::string(name) : path + "." + name;
    }
    static std::string item(const char* name, size_t i) { return std::string(name) + "[" + std::to_string(i) + "]"; }
    static std::string item(const std::string& path, const char* name, size_t i) { return path + "." + item(name, i); }

private:
    // Both are references: the file name and the list must outlive the Reader. The parse functions
    // keep it as a local, so their own arguments do.
    const std::string& file_;
    std::vector<ContentProblem>& problems_;
};

bool parseDocument(eng::json::Document& doc, std::string_view json, Reader& r) {
    std::string error;
    std::optional<eng::json::Document> parsed = eng::json::parse(json, &error, kContentLimits);
    if (!parsed) {
        // The reason ends with "(offset N)": the writer is shown a line and column instead.
        const size_t mark = error.rfind(" (offset ");
        unsigned long long offset = 0;
        if (mark != std::string::npos && std::sscanf(error.c_str() + mark, " (offset %llu)", &offset) == 1 &&
            offset <= json.size())
            r.problemAt(static_cast<size_t>(offset), "not valid JSON: " + error.substr(0, mark));
        else
            r.problem("", "not valid JSON: " + error);
        return false;
    }
    doc = std::move(*parsed);
    if (!doc.IsObject()) {
        r.problem("", "must be a JSON object");
        return false;
    }
    return true;
}

QuestionContent parseQuestion(const Json& v, const std::string& path, Reader& r) {
    QuestionContent q;
    if (!r.isObject(v, path)) return q;
    q.text = r.text(v, "text", path);
    if (const Json* answers = r.array(v, "answers", path)) {
        // An answer of the wrong type is still added, as an empty text. Its position is the answer
        // slot, so leaving out a broken answers[0] would turn the unfavourable reply into the
        // favourable one.
        for (rapidjson::SizeType i = 0; i < answers->Size(); ++i)
            q.answers.push_back(r.textOf((*answers)[i], r.item(path, "answers", i)));
    }
    return q;
}

MailContent parseMail(const Json& v, const std::string& path, Reader& r) {
    MailContent m;
    if (!r.isObject(v, path)) return m;
    m.question = r.integer(v, "question", path);
    m.endsWithReply = r.integer(v, "endsWithReply", path);
    const bool hasPartner = v.HasMember("senderPartner");
    const bool hasName = v.HasMember("senderName");
    // Equal flags mean that both names are there or neither is. With both, the two are still read
    // below; with neither, the mail keeps senderPartner -1 and an empty senderName.
    if (hasPartner == hasName) r.problem(path, "needs exactly one of senderPartner and senderName");
    // The fallback is -1 because 0 is a real partner, and an unreadable sender must not pass for
    // that one.
    if (hasPartner) m.senderPartner = r.integer(v, "senderPartner", path, -1);
    if (hasName) m.senderName = r.text(v, "senderName", path);
    if (const Json* exchanges = r.array(v, "exchanges", path)) {
        for (rapidjson::SizeType i = 0; i < exchanges->Size(); ++i) {
            const std::string field = r.item(path, "exchanges", i);
            const Json& e = (*exchanges)[i];
            MailExchange x;
            if (r.isObject(e, field)) {
                x.line = r.text(e, "line", field);
                x.reply = r.text(e, "reply", field);
            }
            // A broken exchange is added empty, so that later ones keep the index they have in the
            // file and in the reports.
            m.exchanges.push_back(std::move(x));
        }
    }
    return m;
}

StoryContent parseStory(const Json& v, const std::string& path, Reader& r) {
    StoryContent s;
    if (!r.isObject(v, path)) return s;
    s.appear = r.integer(v, "appear", path);
    s.detail = r.integer(v, "detail", path);
    s.text = r.text(v, "text", path);
    return s;
}

std::optional<LockContent> parseLock(const Json& root, Reader& r) {
    const Json* v = r.member(root, "lock", "lock");
    // Null is the way to say that the conversation has no lock. Leaving the key out gives the same
    // result but is reported by member, so a forgotten lock does not pass unnoticed.
    if (!v || v->IsNull()) return std::nullopt;
    if (!r.isObject(*v, "lock")) return std::nullopt;
    LockContent lock;
    lock.lockQ = r.integer(*v, "lockQ", "lock", -1);
    lock.unlockName = r.integer(*v, "unlockName", "lock");
    lock.unlockQ = r.integer(*v, "unlockQ", "lock");
    return lock;
}

// Reads a top-level list by calling parseOne on each item with its path, such as "stories[0]".
// Each item adds one element, even a broken one, because the library and the validator match
// elements by position.
template <typename T, typename F>
void parseList(const Json& root, const char* name, Reader& r, std::vector<T>& out, F parseOne) {
    if (const Json* items = r.array(root, name, "")) {
        for (rapidjson::SizeType i = 0; i < items->Size(); ++i)
            out.push_back(parseOne((*items)[i], Reader::item(name, i), r));
    }
}

ProfileContent parseProfile(const Json& v, const std::string& path, Reader& r) {
    ProfileContent p;
    if (!r.isObject(v, path)) return p;
    p.age = r.text(v, "age", path);
    p.height = r.text(v, "height", path);
    p.occupation = r.text(v, "occupation", path);
    p.bloodType = r.text(v, "bloodType", path);
    p.starSign = r.text(v, "starSign", path);
    p.description = r.text(v, "description", path);
    return p;
}

CharacterContent parseCharacter(const Json& v, const std::string& path, Reader& r) {
    CharacterContent c;
    if (!r.isObject(v, path)) return c;
    c.index = r.integer(v, "index", path, -1);
    c.fullName = r.text(v, "fullName", path);
    c.shortName = r.text(v, "shortName", path);
    // member only finds the profile; parseProfile then checks that it is an object. Without a
    // profile the character keeps empty texts, which the validator reports one by one.
    if (const Json* profile = r.member(v, "profile", Reader::join(path, "profile")))
        c.profile = parseProfile(*profile, Reader::join(path, "profile"), r);
    if (const Json* pages = r.array(v, "epilogue", path)) {
        for (rapidjson::SizeType i = 0; i < pages->Size(); ++i)
            c.epilogue.push_back(r.textOf((*pages)[i], r.item(path, "epilogue", i)));
    }
    return c;
}

}  // namespace

ScriptContent parseScript(std::string_view json, const std::string& file, std::vector<ContentProblem>& problems) {
    Reader r(file, problems);
    ScriptContent s;
    eng::json::Document doc;
    // The script returned here still has an empty list and index -1. validateContent takes that
    // pair as the sign of an unreadable file and skips it, so one syntax error does not bring a
    // long row of follow-up problems.
    if (!parseDocument(doc, json, r)) return s;
    s.list = r.text(doc, "list", "");
    s.index = r.integer(doc, "index", "", -1);
    s.noAnswerQuestion = r.integer(doc, "noAnswerQuestion", "", -1);
    parseList(doc, "questions", r, s.questions, parseQuestion);
    parseList(doc, "mails", r, s.mails, parseMail);
    parseList(doc, "stories", r, s.stories, parseStory);
    s.lock = parseLock(doc, r);
    return s;
}

CharacterList parseCharacters(std::string_view json, const std::string& file, std::vector<ContentProblem>& problems) {
    Reader r(file, problems);
    CharacterList out;
    eng::json::Document doc;
    // The empty list returned here makes the loader add a second problem, "0 entries, expected
    // 10".
    if (!parseDocument(doc, json, r)) return out;
    out.list = r.text(doc, "list", "");
    parseList(doc, "characters", r, out.characters, parseCharacter);
    return out;
}
