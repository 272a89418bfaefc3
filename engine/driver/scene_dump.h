// The scene dump: the node tree as JSON, one object per node with its type,
// picture, text, world position of its anchor point, anchor, content size,
// scale, local z-order, visibility, opacity, and children in drawing order.
// Widgets add their own facts through Node::describe(DumpWriter&).
//
//   std::string json = eng::dumpScene(eng::Director::instance().getRunningScene());
//
//   void MyWidget::describe(eng::DumpWriter& out) const { out.field("checked", checked_); }
#pragma once

#include "engine/base/geometry.h"

#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Node;

class DumpWriter {
public:
    DumpWriter();
    ~DumpWriter();
    void field(std::string_view key, std::string_view value);
    void field(std::string_view key, const char* value) { field(key, std::string_view(value)); }
    void field(std::string_view key, double value);
    void field(std::string_view key, int value);
    void field(std::string_view key, bool value);
    void field(std::string_view key, Vec2 value);
    void field(std::string_view key, Size value);
    // A nested object or array under a key; end it with endObject/endArray.
    void beginObject(std::string_view key);
    void endObject();
    void beginArray(std::string_view key);
    void endArray();
    // Array elements.
    void element(std::string_view value);
    void element(double value);

    // overlay: written as the node's "overlay" member, after its children.
    void writeNode(const Node& node, const Node* overlay = nullptr);
    std::string text() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The system overlay, when given and not empty, is the root's "overlay" member.
std::string dumpScene(const Node* root, const Node* overlay = nullptr);

}  // namespace eng
