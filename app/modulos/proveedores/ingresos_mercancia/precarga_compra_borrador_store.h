#pragma once

#include "marco/json/json.h"
#include "models/precarga_compra.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// Una revisión de documento guardada a medias: la lectura tal como llegó y lo que el usuario
// lleva corregido.
struct BorradorPrecargaCompra {
    Json resultadoJson = Json::object();
    QList<LineaRevisionPrecarga> lineas;
    std::optional<qint64> idProveedor;
    QString referencia;
    std::optional<QDateTime> fecha;
    bool aCredito = false;
    bool registrarConIva = true;
    QDateTime guardadoEn;

    // La lectura de nuevo, con las mismas reglas que la primera vez.
    ResultadoPrecargaCompra resultado() const { return ResultadoPrecargaCompra::fromJson(resultadoJson); }
    Json toJson() const;
    // Nada cuando "resultado" no es un objeto; una lista mal formada hace fallar.
    static std::optional<BorradorPrecargaCompra> fromJson(const Json& j);
};

// El borrador de la revisión, uno por usuario y empresa, en las preferencias; y la elección
// de registrar costos con IVA, una para todo el equipo. No guarda estado: la clave se arma
// en cada llamada, así que tras un cambio de empresa lee el borrador de esa empresa.
class PrecargaCompraBorradorStore {
public:
    static inline const QString prefijoClave = QStringLiteral("app.ingresos.precarga_borrador.");
    static inline const QString claveConIva = QStringLiteral("app.ingresos.precarga_registrar_con_iva");

    static QString clave();
    // Nada si no hay o no se puede leer; lo guardado se queda como está.
    std::optional<BorradorPrecargaCompra> cargar() const;
    bool hayBorrador() const { return cargar().has_value(); }
    // Un fallo del almacén llega a quien llama.
    void guardar(const BorradorPrecargaCompra& borrador) const;
    void limpiar() const;
    // El de esa clave (la de otro momento de la sesión: el ingreso que lo usó terminó después).
    static void limpiar(const QString& clave);
    bool leerRegistrarConIva() const;
    void guardarRegistrarConIva(bool valor) const;
};

} // namespace nuvra
