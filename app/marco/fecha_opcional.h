#pragma once

#include <QDateTime>
#include <optional>
#include <utility>

namespace nuvra {

// Una fecha y hora que puede faltar, en 8 bytes (un std::optional<QDateTime> ocupa 16): falta
// cuando guarda la fecha nula (QDateTime()), que ninguna lectura da como presente (las fechas
// leídas son siempre válidas). Guardar una fecha nula es lo mismo que no guardar ninguna. Se lee
// como un std::optional<QDateTime> (has_value, *, ->, value, value_or, ==) y se convierte en
// uno cuando se pide.
class FechaOpcional {
public:
    using value_type = QDateTime;

    FechaOpcional() noexcept = default;
    FechaOpcional(std::nullopt_t) noexcept {}
    FechaOpcional(const QDateTime& fecha)
        : fecha_(fecha) {}
    FechaOpcional(const std::optional<QDateTime>& fecha)
        : fecha_(fecha ? *fecha : QDateTime()) {}

    bool has_value() const noexcept { return !fecha_.isNull(); }
    explicit operator bool() const noexcept { return has_value(); }
    const QDateTime& operator*() const noexcept { return fecha_; }
    const QDateTime* operator->() const noexcept { return &fecha_; }
    const QDateTime& value() const {
        if (!has_value()) throw std::bad_optional_access();
        return fecha_;
    }
    template <class U> QDateTime value_or(U&& siFalta) const {
        return has_value() ? fecha_ : QDateTime(std::forward<U>(siFalta));
    }
    void reset() noexcept { fecha_ = QDateTime(); }

    operator std::optional<QDateTime>() const {
        return has_value() ? std::optional<QDateTime>(fecha_) : std::nullopt;
    }

    friend bool operator==(const FechaOpcional& a, const FechaOpcional& b) {
        return a.has_value() == b.has_value() && (!a.has_value() || a.fecha_ == b.fecha_);
    }
    friend bool operator==(const FechaOpcional& a, std::nullopt_t) { return !a.has_value(); }
    friend bool operator==(const FechaOpcional& a, const QDateTime& b) { return a.has_value() && a.fecha_ == b; }
    friend bool operator==(const FechaOpcional& a, const std::optional<QDateTime>& b) {
        return a == FechaOpcional(b);
    }

private:
    QDateTime fecha_;
};

} // namespace nuvra
