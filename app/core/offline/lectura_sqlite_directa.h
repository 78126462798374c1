#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace nuvra {

// Una fila leída por LecturaSqliteDirecta, columna por columna. Cada lectura da lo mismo que el
// QVariant del controlador de Qt pasado por la misma conversión (toLongLong, toString,
// offline::enteroOpcional, offline::textoOpcional): las columnas de un tipo poco común se
// convierten armando ese mismo QVariant.
class FilaSqliteDirecta {
public:
    qint64 entero(int columna) const;
    QString texto(int columna) const;
    // Lo mismo; si el texto es igual a `anterior` (el de la fila anterior en la misma columna),
    // devuelve una copia compartida de él, sin memoria nueva: el tipo, la operación o la fecha
    // de filas seguidas casi siempre se repiten.
    QString texto(int columna, const QString& anterior) const;
    std::optional<qint64> enteroOpcional(int columna) const;
    std::optional<QString> textoOpcional(int columna) const;
    bool nulo(int columna) const;
    // El QVariant que armaría el controlador de Qt.
    QVariant valor(int columna) const;

private:
    friend class LecturaSqliteDirecta;
    FilaSqliteDirecta(void* sentencia, const void* api)
        : sentencia_(sentencia)
        , api_(api) {}
    // Sin uso donde no se lee así (fuera de Linux: ver el .cpp).
    [[maybe_unused]] void* sentencia_;
    [[maybe_unused]] const void* api_;
};

// Leer decenas de miles de filas por QSqlQuery cuesta varias veces lo que leerlas con sqlite3:
// el controlador arma un QVariant por columna y fila, y quien lee lo convierte otra vez. Esto
// corre la consulta con las funciones de SQLite del mismo controlador de Qt de la conexión, sobre
// su misma conexión, solo si al correr puede comprobarse que son las que él usa (la biblioteca
// que el complemento de Qt cargó, la misma que ve el resto del proceso); si no, o con valores que
// no sabe ligar, no lee nada y devuelve false: quien llama lee como siempre, con QSqlQuery.
class LecturaSqliteDirecta {
public:
    // Llama a porFila por cada fila. Devuelve false, sin leer, si no puede leer así. Un fallo de
    // SQLite lanza ErrorSqlOffline.
    static bool recorrer(const QSqlDatabase& db, const QString& sql, const QVariantList& valores,
                         const std::function<void(const FilaSqliteDirecta&)>& porFila);
    // ¿Se puede leer así en esta conexión?
    static bool disponible(const QSqlDatabase& db);
    // Las pruebas leen también por el camino de siempre, para comparar los dos.
    static void desactivar(bool desactivada);
};

} // namespace nuvra
