#pragma once

#include <QString>
#include <optional>
#include <type_traits>
#include <utility>

namespace nuvra {

// Un texto que puede faltar, en el lugar de un QString (24 bytes; un std::optional<QString>
// ocupa 32). Falta cuando el QString guardado es nulo; un texto presente y vacío se guarda
// como el vacío no nulo, así que "" sigue siendo distinto de que falte. Se lee como un
// std::optional<QString> (has_value, *, ->, value, value_or, ==) y se convierte en uno
// cuando se pide. El texto no se cambia en su lugar: se asigna uno nuevo.
class TextoOpcional {
public:
    using value_type = QString;

    TextoOpcional() = default;
    TextoOpcional(std::nullopt_t) {}
    TextoOpcional(const QString& texto) : texto_(presente(texto)) {}
    TextoOpcional(QString&& texto) : texto_(presente(std::move(texto))) {}
    TextoOpcional(const std::optional<QString>& texto) : texto_(texto ? presente(*texto) : QString()) {}
    TextoOpcional(std::optional<QString>&& texto) : texto_(texto ? presente(std::move(*texto)) : QString()) {}
    // Lo que hace un QString (un literal, un QLatin1String...), como lo aceptaba el optional.
    template <class U>
        requires(!std::is_same_v<std::remove_cvref_t<U>, TextoOpcional> &&
                 !std::is_same_v<std::remove_cvref_t<U>, QString> &&
                 !std::is_same_v<std::remove_cvref_t<U>, std::optional<QString>> &&
                 !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t> && !std::is_arithmetic_v<std::remove_cvref_t<U>> &&
                 std::is_constructible_v<QString, U &&>)
    TextoOpcional(U&& valor) : texto_(presente(QString(std::forward<U>(valor)))) {}

    bool has_value() const noexcept { return !texto_.isNull(); }
    explicit operator bool() const noexcept { return has_value(); }
    const QString& operator*() const noexcept { return texto_; }
    const QString* operator->() const noexcept { return &texto_; }
    const QString& value() const {
        if (!has_value()) throw std::bad_optional_access();
        return texto_;
    }
    template <class U> QString value_or(U&& siFalta) const {
        return has_value() ? texto_ : QString(std::forward<U>(siFalta));
    }
    void reset() noexcept { texto_ = QString(); }
    template <class... A> const QString& emplace(A&&... a) {
        texto_ = presente(QString(std::forward<A>(a)...));
        return texto_;
    }

    operator std::optional<QString>() const {
        return has_value() ? std::optional<QString>(texto_) : std::nullopt;
    }

    friend bool operator==(const TextoOpcional& a, const TextoOpcional& b) {
        return a.has_value() == b.has_value() && a.texto_ == b.texto_;
    }
    friend bool operator==(const TextoOpcional& a, std::nullopt_t) { return !a.has_value(); }
    friend bool operator==(const TextoOpcional& a, const QString& b) { return a.has_value() && a.texto_ == b; }
    friend bool operator==(const TextoOpcional& a, const std::optional<QString>& b) {
        return a.has_value() == b.has_value() && (!b || a.texto_ == *b);
    }

private:
    // El vacío presente no pide memoria: apunta a un literal.
    static QString presente(QString texto) { return texto.isNull() ? QStringLiteral("") : std::move(texto); }

    QString texto_;
};

// En Json, un texto o null, como un std::optional<QString>.
template <class J> void to_json(J& j, const TextoOpcional& t) {
    if (t) j = *t;
    else j = nullptr;
}

} // namespace nuvra
