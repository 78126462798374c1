#pragma once

#include <QString>
#include <stdexcept>

namespace nuvra {

// Una descarga por páginas que no avanza: el servidor contesta "hay más" con el mismo
// cursor, o promete más páginas de las que tiene cualquier catálogo. Seguir pidiendo la
// dejaría preguntando sin fin; se corta y la entidad cuenta como fallida en esta corrida.
class ErrorDescargaSinAvance : public std::runtime_error {
public:
    explicit ErrorDescargaSinAvance(const QString& mensaje)
        : std::runtime_error(mensaje.toStdString()) {}
};

// Vigila el avance de una descarga por páginas. Quien descarga la llama antes de pedir cada
// página que sigue a la primera, con el cursor con el que la va a pedir.
class GuardiaPaginas {
public:
    // Muy por encima de cualquier catálogo real (10 millones de artículos en páginas de 1000).
    static constexpr int maximoPaginas = 10'000;

    // `etiqueta` es la que ven los mensajes: "artículos", "clientes".
    explicit GuardiaPaginas(QString etiqueta, QString cursorInicial = {});

    // Lanza ErrorDescargaSinAvance si el cursor es el de la página anterior o si ya se
    // pidieron maximoPaginas páginas.
    void siguiente(const QString& cursor);

    int paginas() const { return paginas_; }

private:
    QString etiqueta_;
    QString cursor_;
    int paginas_ = 1;
};

} // namespace nuvra
