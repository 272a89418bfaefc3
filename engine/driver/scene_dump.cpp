// Scene dump: see scene_dump.h.
#include "engine/driver/scene_dump.h"

#include "engine/scene/node.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {

// Keeps rapidjson out of the header. The writer refers to the buffer, so the buffer is declared
// first and outlives it.
struct DumpWriter::Impl {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer{buffer};
    Impl() {
        writer.SetIndent(' ', 1);
        // Digits past the second are cut, not rounded: 1.239 is written as 1.23.
        writer.SetMaxDecimalPlaces(2);
        writer.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    }
    void key(std::string_view k) { writer.Key(k.data(), static_cast<rapidjson::SizeType>(k.size())); }
    void number(double v) {
        // NaN and infinities are not JSON.
        if (std::isfinite(v))
            writer.Double(v);
        else
            writer.Null();
    }
};

DumpWriter::DumpWriter() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as unique_ptr needs in order to delete it.
DumpWriter::~DumpWriter() = default;

void DumpWriter::field(std::string_view key, std::string_view value) {
    impl_->key(key);
    impl_->writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

void DumpWriter::field(std::string_view key, double value) {
    impl_->key(key);
    impl_->number(value);
}

void DumpWriter::field(std::string_view key, int value) {
    impl_->key(key);
    impl_->writer.Int(value);
}

void DumpWriter::field(std::string_view key, bool value) {
    impl_->key(key);
    impl_->writer.Bool(value);
}

// A pair becomes a two-element array, [x, y]; each part goes through number(), so a non-finite one
// reads null.
void DumpWriter::field(std::string_view key, Vec2 value) {
    beginArray(key);
    element(value.x);
    element(value.y);
    endArray();
}

void DumpWriter::field(std::string_view key, Size value) {
    beginArray(key);
    element(value.width);
    element(value.height);
    endArray();
}

void DumpWriter::beginObject(std::string_view key) {
    impl_->key(key);
    impl_->writer.StartObject();
}

void DumpWriter::endObject() { impl_->writer.EndObject(); }

void DumpWriter::beginArray(std::string_view key) {
    impl_->key(key);
    impl_->writer.StartArray();
}

void DumpWriter::endArray() { impl_->writer.EndArray(); }

void DumpWriter::element(std::string_view value) {
    impl_->writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

void DumpWriter::element(double value) { impl_->number(value); }

// Writes one complete object and calls itself for the children, depth first, so each child's
// object is closed before the next one opens.
void DumpWriter::writeNode(const Node& node, const Node* overlay) {
    impl_->writer.StartObject();
    field("type", node.typeName());
    field("picture", node.pictureName());
    field("text", node.displayedText());
    field("position", node.convertToWorldSpace(node.getAnchorPointInPoints()));
    field("anchor", node.getAnchorPoint());
    field("size", node.getContentSize());
    field("scale", Vec2(node.getScaleX(), node.getScaleY()));
    field("z", node.getLocalZOrder());
    field("visible", node.isVisible());
    field("opacity", static_cast<int>(node.getOpacity()));
    // A tag of -1 and an empty name are left out, so a reader of the dump must treat these two
    // keys as optional.
    if (node.getTag() != -1) field("tag", node.getTag());
    if (!node.getName().empty()) field("name", std::string_view(node.getName()));
    // The object is still open, so what describe() writes lands beside the fields above. It must
    // close whatever it opens, or the children would end up nested inside that.
    node.describe(*this);
    beginArray("children");
    // Children in drawing order, as the screen shows them.
    std::vector<const Node*> children(node.getChildren().begin(), node.getChildren().end());
    // Sorting a copy leaves the node's own list alone. Lower z comes first and equal z falls back
    // to arrival: (z 0, arrival 5), (z 0, arrival 2) and (z -1, arrival 9) are written in the
    // order 9, 2, 5.
    std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    // No overlay is passed down, so it appears on the outermost node only.
    for (const Node* child : children) writeNode(*child);
    endArray();
    if (overlay && !overlay->getChildren().empty()) {
        impl_->key("overlay");
        writeNode(*overlay);
    }
    impl_->writer.EndObject();
}

std::string DumpWriter::text() const { return impl_->buffer.GetString(); }

std::string dumpScene(const Node* root, const Node* overlay) {
    // This is the JSON literal, so the result still parses when there is no root.
    if (!root) return "null";
    DumpWriter writer;
    writer.writeNode(*root, overlay);
    return writer.text();
}

}  // namespace eng
