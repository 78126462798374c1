#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <initializer_list>
#include <optional>

namespace nuvra {

// Cabeceras de una petición o una respuesta: conservan el orden y se buscan sin
// distinguir mayúsculas. Lo que entra se limpia al guardarlo: el nombre queda con los
// caracteres que admite HTTP y el valor con ASCII imprimible, así ningún texto de fuera
// (un nombre de archivo, un valor del servidor) parte la cabecera ni inyecta otra.
class CabecerasHttp {
public:
    using Par = QPair<QString, QString>;

    CabecerasHttp() = default;
    CabecerasHttp(std::initializer_list<Par> pares);

    // Pone el valor; si ya había una cabecera con ese nombre la reemplaza en su lugar.
    void poner(const QString& nombre, const QString& valor);
    // Añade otra cabecera con el mismo nombre (respuestas con cabeceras repetidas).
    void agregar(const QString& nombre, const QString& valor);
    void quitar(const QString& nombre);

    // El valor de la primera cabecera con ese nombre, o nullopt.
    std::optional<QString> buscar(const QString& nombre) const;
    // Lo mismo, con texto vacío cuando falta.
    QString valor(const QString& nombre) const { return buscar(nombre).value_or(QString()); }
    bool contiene(const QString& nombre) const { return buscar(nombre).has_value(); }

    const QList<Par>& lista() const { return pares_; }
    bool vacio() const { return pares_.isEmpty(); }
    int cantidad() const { return static_cast<int>(pares_.size()); }

    static QString limpiarNombre(const QString& nombre);
    static QString limpiarValor(const QString& valor);

private:
    QList<Par> pares_;
};

} // namespace nuvra
