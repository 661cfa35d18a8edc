/*
 * Builds the JSON by appending to one string, so the punctuation depends on the order of the
 * calls. The walk goes depth first from the roots, and the whole recursion shares one flag that
 * tells whether a comma is due. Writing to a file makes the full text first and checks the stream
 * once at the end.
 */
#include "app/scene_dump.h"

#include <charconv>  // for std::to_chars: the shortest exact text of a float, in every locale
#include <fstream>

#include "engine/core/debug_log.h"
#include "engine/core/engine.h"
#include "engine/render/text_view.h"
#include "engine/ui/label.h"

namespace {

void AppendEscaped(std::string& out, const std::string& text) {
    out += '"';
    // Unsigned, so bytes of 0x80 and above, as in UTF-8 text, do not turn negative and pass for
    // control characters; they are copied unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    static const char* HEX = "0123456789abcdef";
                    out += "\\u00";
                    out += HEX[c >> 4];
                    out += HEX[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void AppendFloat(std::string& out, float value) {
    if (value == 0.0f) value = 0.0f;  // no "-0"
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // std::to_chars writes no terminating zero, so the length comes from the returned end; a
    // failed conversion appends nothing.
    out.append(buffer, ec == std::errc() ? end : buffer);
}

// A label wins when an object has both kinds of text. Null leaves the "text" key out, while an
// empty string is still written.
const std::string* TextOf(const engine::SceneObject& object) {
    if (auto* label = object.GetComponent<engine::Label>()) return &label->text;
    if (auto* text = object.GetComponent<engine::TextView>()) return &text->text;
    return nullptr;
}

void AppendObject(std::string& out, engine::SceneObject& object, const std::string& path,
                  bool& first) {
    out += first ? "\n  " : ",\n  ";
    first = false;
    out += "{\"path\": ";
    AppendEscaped(out, path);
    out += ", \"active\": ";
    out += object.ActiveInHierarchy() ? "true" : "false";
    out += ", \"tag\": ";
    AppendEscaped(out, object.Tag());
    out += ", \"layer\": " + std::to_string(object.Layer());
    const engine::Vec3 p = object.GetTransform().Position();
    out += ", \"position\": [";
    AppendFloat(out, p.x);
    out += ", ";
    AppendFloat(out, p.y);
    out += ", ";
    AppendFloat(out, p.z);
    out += "]";
    if (const std::string* text = TextOf(object)) {
        out += ", \"text\": ";
        AppendEscaped(out, *text);
    }
    out += "}";
    // The parent's entry is already closed here, which keeps the list flat; child B of root A gets
    // the path "A/B".
    for (engine::Transform* child : object.GetTransform().Children()) {
        AppendObject(out, child->Object(), path + "/" + child->Object().Name(), first);
    }
}

}  // namespace

std::string DumpScene(engine::Engine& engine) {
    std::string out = "{\"scene\": ";
    AppendEscaped(out, engine.ActiveSceneName());
    out += ", \"objects\": [";
    bool first = true;
    for (engine::SceneObject* root : engine.AllRoots()) AppendObject(out, *root, root->Name(), first);
    out += "\n]}\n";
    return out;
}

bool WriteSceneDump(engine::Engine& engine, const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << DumpScene(engine);
    file.close();
    // Tested after the close, because buffered bytes may fail only then; a failed open or write
    // shows here too.
    if (!file) {
        engine::DebugLog::Log("Cannot write the scene dump to " + path);
        return false;
    }
    return true;
}
