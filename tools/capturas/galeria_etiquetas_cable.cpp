// El diálogo del rollo de las etiquetas de cable, con "Otra medida" abierta.

#include "galeria.h"
#include "marco/lanzar.h"
#include "modulos/etiquetas_cable/dialogos_etiqueta_cable.h"

#include <QMainWindow>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

void rolloCaptura(QMainWindow& ventana) {
    lanzar(dialogoElegirRollo(std::nullopt,
                              QStringLiteral("La impresora reporta el rollo 6972842740001, que no está en la lista. "
                                             "Elige su medida."),
                              QStringLiteral("Rollo nuevo"), &ventana),
           QStringLiteral("Galería"));
    QTimer::singleShot(0, &ventana, [&ventana] {
        if (auto* otra = ventana.findChild<QRadioButton*>(QStringLiteral("otraMedida"))) otra->click();
    });
}

} // namespace

NUVRA_CAPTURA(etiquetasCableRollo,
              {QStringLiteral("etiquetas-cable-rollo"), [] { return new QWidget; }, rolloCaptura, 800})
