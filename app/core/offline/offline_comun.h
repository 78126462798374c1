#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// Piezas que comparten los repositorios de la base local: ids de registros creados en el
// equipo, la hora como se guarda y la conversión entre columnas y valores opcionales.
namespace nuvra::offline {

// UUID versión 7 (los primeros 48 bits son la hora Unix en milisegundos), 36 caracteres
// en minúsculas.
QString nuevoUuid();
// Forma 8-4-4-4-12 hexadecimal, sin mirar versión ni variante; admite blancos alrededor
// y mayúsculas.
bool esUuidValido(const QString& texto);
// La cifra de versión (posición 14) de un UUID válido.
std::optional<int> versionUuid(const QString& texto);

// Hora local ISO-8601 con milisegundos y sin zona: así se escriben todas las fechas de la
// base local, que las compara como texto.
QString textoIso(const QDateTime& momento);
QString ahoraIso();
// Lee lo que textoIso escribió (o cualquier ISO-8601); nullopt si no se entiende.
std::optional<QDateTime> leerIso(const QString& texto);

template <class T> QVariant valorOpcional(const std::optional<T>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}
std::optional<qint64> enteroOpcional(const QVariant& v);
std::optional<QString> textoOpcional(const QVariant& v);

// Listas JSON para `json_each(?)`: un solo valor ligado con los cientos de ids o uuids de un
// lote. Se escriben a mano: armarlas como Json para luego escribirlas costaba más que la
// sentencia que las lee.
QString listaJson(const QList<qint64>& ids);
QString listaJson(const QList<QString>& textos);
// `texto` como cadena JSON (entre comillas, con lo que haga falta escapado) al final de `destino`.
void anadirCadenaJson(QString& destino, const QString& texto);

// Lo que dice el servicio de conectividad registrado; sin él se supone que hay red.
bool hayConexion();

} // namespace nuvra::offline
