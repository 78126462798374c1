#pragma once

#include <QtGlobal>
#include <limits>
#include <optional>
#include <type_traits>

namespace nuvra {

// Un id que puede faltar, en 8 bytes (un std::optional<qint64> ocupa 16): falta cuando guarda
// el menor qint64, que ningún registro usa como id. Se lee como un std::optional<qint64>
// (has_value, *, value, value_or, ==) y se convierte en uno cuando se pide.
class IdOpcional {
public:
    using value_type = qint64;
    static constexpr qint64 kFalta = std::numeric_limits<qint64>::min();

    constexpr IdOpcional() noexcept = default;
    constexpr IdOpcional(std::nullopt_t) noexcept {}
    constexpr IdOpcional(qint64 id) noexcept : id_(id) {}
    constexpr IdOpcional(const std::optional<qint64>& id) noexcept : id_(id ? *id : kFalta) {}

    constexpr bool has_value() const noexcept { return id_ != kFalta; }
    constexpr explicit operator bool() const noexcept { return has_value(); }
    constexpr const qint64& operator*() const noexcept { return id_; }
    constexpr const qint64* operator->() const noexcept { return &id_; }
    constexpr const qint64& value() const {
        if (!has_value()) throw std::bad_optional_access();
        return id_;
    }
    template <class U> constexpr qint64 value_or(U&& siFalta) const {
        return has_value() ? id_ : static_cast<qint64>(std::forward<U>(siFalta));
    }
    constexpr void reset() noexcept { id_ = kFalta; }

    constexpr operator std::optional<qint64>() const noexcept {
        return has_value() ? std::optional<qint64>(id_) : std::nullopt;
    }

    friend constexpr bool operator==(IdOpcional a, IdOpcional b) noexcept { return a.id_ == b.id_; }
    friend constexpr bool operator==(IdOpcional a, std::nullopt_t) noexcept { return !a.has_value(); }
    friend constexpr bool operator==(IdOpcional a, qint64 b) noexcept { return a.has_value() && a.id_ == b; }
    friend constexpr bool operator==(IdOpcional a, const std::optional<qint64>& b) noexcept {
        return a == IdOpcional(b);
    }

private:
    qint64 id_ = kFalta;
};

// En Json, un entero o null, como un std::optional<qint64>.
template <class J> void to_json(J& j, IdOpcional id) {
    if (id) j = *id;
    else j = nullptr;
}

} // namespace nuvra
