#pragma once

#include "marco/json/json_fwd.h"

#include <QList>
#include <QString>
#include <utility>

namespace nuvra {

// Tamaño de etiqueta predefinido.
struct TamanoEtiqueta {
    QString clave;
    double anchoMm = 0;
    double altoMm = 0;

    // "50x25", "40x25" y "30x20", en este orden.
    static const QList<TamanoEtiqueta>& predefinidos();

    // "50 x 25 mm"; una medida con fracción lleva un decimal ("62.5 x 25 mm").
    QString etiqueta() const;
    // Una medida en mm: entera sin decimales, si no con uno (50, 62.5, 12.3).
    static QString mm(double x);

    bool operator==(const TamanoEtiqueta&) const = default;
};

// Configuración de la impresora de etiquetas, guardada como JSON en
// "app.etiquetas.config". Es un valor: copiarla y cambiar la copia nunca toca la
// configuración vigente.
struct ConfigImpresoraEtiquetas {
    QString tipo = QStringLiteral("SISTEMA"); // "SISTEMA", "RED" o "BLUETOOTH"
    QString nombreBluetooth;
    QString direccionBluetooth;
    QString ip;
    int puerto = 9100;
    QString claveTamano = QStringLiteral("50x25"); // una clave predefinida o "personalizado"
    double anchoMm = 50.0;
    double altoMm = 25.0;
    double gapMm = 2.0;
    int densidad = 8;
    int velocidad = 4;
    int celdaQr = 5;                          // tamaño del módulo QR en puntos
    QString nivelEccQr = QStringLiteral("M"); // "L", "M", "Q" o "H"
    bool incluirPrecio = false;
    bool incluirCodigoBarras = false;

    // Lectura tolerante campo por campo: un valor que falta, no se entiende o se sale de
    // su rango toma el de fábrica, sin fallar. En el escritorio el tipo "BLUETOOTH" pasa
    // a "SISTEMA".
    static ConfigImpresoraEtiquetas fromJson(const Json& objeto, bool esEscritorio = false);
    Json toJson() const;

    // Copia con los cambios que haga `cambio` sobre ella:
    //     auto nueva = config.copyWith([](auto& c) { c.densidad = 10; });
    template <class F> ConfigImpresoraEtiquetas copyWith(F&& cambio) const {
        ConfigImpresoraEtiquetas copia = *this;
        std::forward<F>(cambio)(copia);
        return copia;
    }

    // Con la clave de un tamaño predefinido, copia con esa clave y sus medidas; con
    // cualquier otra, copia "personalizado" que conserva ancho y alto.
    ConfigImpresoraEtiquetas conTamano(const QString& clave) const;

    bool operator==(const ConfigImpresoraEtiquetas&) const = default;
};

} // namespace nuvra
