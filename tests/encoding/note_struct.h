#pragma once

#include "kit/util/base_struct.h"

#include <QJsonObject>

#include <optional>
#include <stdexcept>

// A two-field record for the encoding tests: the persisted form is an object of texts.
class NoteStruct final : public BaseStruct
{
public:
    NoteStruct() = default;
    explicit NoteStruct(std::optional<QString> title, std::optional<QString> body = std::nullopt)
        : title(std::move(title)), body(std::move(body))
    {
    }

    OrderedJson toSerializableMap() const override
    {
        OrderedJson map = OrderedJson::object();
        if (title)
            map.insert(QStringLiteral("title"), *title);
        if (body)
            map.insert(QStringLiteral("body"), *body);
        return map;
    }

    // Gives no record for an object marked "skip"; throws for a title that is not text.
    static std::optional<NoteStruct> fromSerializableMap(const QJsonObject &data)
    {
        if (data.contains(QStringLiteral("skip")))
            return std::nullopt;
        NoteStruct note;
        const QJsonValue title = data.value(QStringLiteral("title"));
        if (!title.isUndefined() && !title.isString())
            throw std::runtime_error("title is not a text");
        if (title.isString())
            note.title = title.toString();
        if (data.value(QStringLiteral("body")).isString())
            note.body = data.value(QStringLiteral("body")).toString();
        return note;
    }

    friend bool operator==(const NoteStruct &a, const NoteStruct &b)
    {
        return a.title == b.title && a.body == b.body;
    }

    std::optional<QString> title;
    std::optional<QString> body;
};
