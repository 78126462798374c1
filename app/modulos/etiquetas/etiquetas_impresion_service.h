#pragma once

#include "core/impresion/cola_impresion_service.h"
#include "core/impresion/config_etiqueta.h"
#include "models/datos_etiqueta_articulo.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace nuvra {

class AppSettingsService;

// Lo que impide empezar a imprimir etiquetas (sin etiquetas, sin impresora configurada).
class ErrorEstadoEtiquetas : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// La etiqueta de las pruebas de impresión.
DatosEtiquetaArticulo etiquetaPrueba();

// Imprime etiquetas de artículo en la impresora de etiquetas de este equipo: programas TSPL
// por la cola de impresión a una impresora de red, o un PDF de una etiqueta por página por
// la impresión del sistema. No guarda nada: lee los ajustes en cada llamada, así que cada
// quien crea la suya.
class EtiquetasImpresionService {
public:
    // Sin ajustes, los busca en el registro en cada llamada.
    explicit EtiquetasImpresionService(AppSettingsService* ajustes = nullptr)
        : ajustes_(ajustes) {}

    static constexpr int maximoCopiasLinea = 500;
    static constexpr int maximoPorParte = 2000;

    static inline const QString sinEtiquetas = QStringLiteral("No hay etiquetas para imprimir.");
    static inline const QString ipInvalida =
        QStringLiteral("Configura la IP de la impresora de etiquetas en Impresoras.");
    static inline const QString sinBluetooth =
        QStringLiteral("Elige la impresora Bluetooth de etiquetas en Impresoras.");

    // Con red o Bluetooth, el trabajo en cuanto queda en la cola; con la impresión del
    // sistema, nulo y después de imprimir (o de cerrar el diálogo).
    QCoro::Task<TrabajoImpresionPtr> imprimir(QList<DatosEtiquetaArticulo> etiquetas, QString titulo) const;
    QCoro::Task<TrabajoImpresionPtr> imprimirPrueba() const;

    ConfigImpresoraEtiquetas config() const;

    // En el escritorio: "RED" o "SISTEMA".
    static QString tipoEfectivo(const ConfigImpresoraEtiquetas& config);
    static bool destinoConfigurado(const ConfigImpresoraEtiquetas& config);
    QString descripcionDestino(const ConfigImpresoraEtiquetas& config) const;

    // Copias de cada línea entre 0 y 500.
    static int totalEtiquetas(const QList<DatosEtiquetaArticulo>& etiquetas);
    // Partes de 2000 etiquetas a lo más; una línea puede quedar entre dos partes.
    static QList<QList<DatosEtiquetaArticulo>> partirEnLotes(const QList<DatosEtiquetaArticulo>& etiquetas);

private:
    AppSettingsService& ajustes() const;
    static ColaImpresionService& cola_();

    AppSettingsService* ajustes_ = nullptr;
};

} // namespace nuvra
