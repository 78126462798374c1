#pragma once

#include "models/clave_sat_item.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// Los catálogos del CFDI que el programa trae consigo (usos y regímenes), sus etiquetas y
// la regla que liga un uso con un régimen. Todo funciona sin conexión; los catálogos
// grandes (productos y servicios, unidades) se consultan al servidor.
class CatalogoCfdiSat {
public:
    CatalogoCfdiSat() = delete;

    static const QList<ClaveSatItem>& usos();
    static const QList<ClaveSatItem>& regimenes();

    // «G03 — Gastos en general»; "Sin definir" en blanco; un código desconocido, tal cual.
    static QString etiquetaUso(const QString& codigo);
    static QString etiquetaRegimen(const QString& codigo);

    // El catálogo para una lista desplegable; un valor guardado que no está en él va
    // primero, marcado, para que el formulario no lo pierda.
    static QList<ClaveSatItem> usosConValor(const QString& valor);
    static QList<ClaveSatItem> regimenesConValor(const QString& valor);

    static bool usoCompatibleConRegimen(const QString& uso, const QString& regimen);

    static bool esIdentidadPublicoGeneral(std::optional<qint64> idCliente, const QString& nombre,
                                          const QString& alias = {}, const QString& nombreFacturacion = {},
                                          const QString& rfc = {});

    static bool esUsoDeCatalogo(const QString& clave);
    static bool esRegimenDeCatalogo(const QString& clave);

    static constexpr const char* rfcPublicoGeneral = "XAXX010101000";
    static constexpr const char* rfcExtranjero = "XEXX010101000";
};

} // namespace nuvra
