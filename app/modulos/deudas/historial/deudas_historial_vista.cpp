/*
 * Builds the history tab with a search strip, three class chips and the list, and ties them to the
 * controller. User actions go to the controller, and its state comes back through two reactive
 * parts, one for the chips and one for the list. Both check vivo_ before touching c_, because c_
 * is a plain reference that cannot tell whether its object still exists.
 */
#include "modulos/deudas/historial/deudas_historial_vista.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/enlace_texto_editable.h"
#include "core/ui/fila_ajustable.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/ahorros/pantalla_saldos_comun.h"
#include "modulos/deudas/historial/deudas_historial_controller.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenHistorialDeudas = QStringLiteral("Historial");

} // namespace

DeudasHistorialVista::DeudasHistorialVista(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<DeudasHistorialController>())
    , vivo_(&c_) {
    setObjectName(QStringLiteral("deudasHistorialVista"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 8, 0, 0);
    raiz->setSpacing(6);

    raiz->addWidget(franjaBusquedaSaldos(QStringLiteral("busquedaHistorialDeudas"),
                                         QStringLiteral("Buscar por nombre, concepto o subgrupo"), c_.busqueda,
                                         &busqueda_));
    // busqueda_ was filled in by the call above, so this connection must come after it. textEdited
    // reports the user's typing and stays silent when the controller clears the text.
    connect(busqueda_, &QLineEdit::textEdited, this, [this](const QString& t) { c_.alEscribirBusqueda(t); });

    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("clasesHistorialDeudas"));
    auto* filaChips = new FilaAjustable(chips, 8, Qt::AlignLeft);
    filaChips->setContentsMargins(12, 0, 12, 0);
    const QList<QPair<ClaseHistorialCxp, QString>> clases = {
        {ClaseHistorialCxp::todo, QStringLiteral("Todo")},
        {ClaseHistorialCxp::pagos, QStringLiteral("Pagos")},
        {ClaseHistorialCxp::cargos, QStringLiteral("Nuevas deudas")}};
    // Runs parallel to clases: a new class needs a name at the same position, or the loop would
    // read past the end of the array.
    static const char* const kNombresClase[] = {"claseTodo", "clasePagos", "claseCargos"};
    for (int i = 0; i < clases.size(); ++i) {
        auto* chip = new QPushButton(clases.at(i).second);
        chip->setObjectName(QLatin1String(kNombresClase[i]));
        chip->setProperty("tipo", QStringLiteral("chip"));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        // Copied into a local so that the lambda keeps its own value after the loop moves on.
        const ClaseHistorialCxp clase = clases.at(i).first;
        connect(chip, &QPushButton::clicked, this, [this, clase] { c_.cambiarClase(clase); });
        clases_ << chip;
        filaChips->addWidget(chip);
    }
    raiz->addWidget(chips);

    lista_ = crearListaHistorial(c_, kOrigenHistorialDeudas);
    raiz->addWidget(lista_, 1);

    parteReactiva(this, [this] {
        if (!vivo_) return;
        const ClaseHistorialCxp actual = c_.clase.value();
        // A chip's position is compared with the numeric value of the enum, so the order of clases
        // and that of ClaseHistorialCxp must change together.
        for (int i = 0; i < clases_.size(); ++i)
            clases_.at(i)->setChecked(static_cast<int>(actual) == i);
    });
    parteReactiva(this, [this] {
        if (!vivo_) return;
        // lineaHistorialCxp is passed as the converter from event to painted line, which keeps the
        // list free of debt-specific rules.
        mostrarHistorial(lista_, c_.estado, &lineaHistorialCxp);
    });
}

} // namespace nuvra
