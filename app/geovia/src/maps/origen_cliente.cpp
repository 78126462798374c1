/*
 * Turns a device code into its display label and icon name, ignoring case and surrounding spaces,
 * so " movil " gives "Celular" and "smartphone".
 */
#include "geovia/src/maps/origen_cliente.h"

namespace nuvra {

QString OrigenCliente::etiquetaUi(const QString& codigo) {
    const QString c = codigo.trimmed().toUpper();
    if (c == web) return QStringLiteral("Web");
    if (c == tablet) return QStringLiteral("Tablet");
    if (c == movil) return QStringLiteral("Celular");
    if (c == escritorio) return QStringLiteral("Windows");
    return {};
}

QString OrigenCliente::iconoUi(const QString& codigo) {
    const QString c = codigo.trimmed().toUpper();
    if (c == web) return QStringLiteral("language");
    if (c == tablet) return QStringLiteral("tablet");
    if (c == movil) return QStringLiteral("smartphone");
    if (c == escritorio) return QStringLiteral("desktop_windows");
    // Unlike the label, which is empty for an unknown code, the icon has a generic fallback.
    return QStringLiteral("devices_other");
}

} // namespace nuvra
