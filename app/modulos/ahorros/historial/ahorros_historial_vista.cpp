/*
 * Feeds the user's filter choices to the history controller and paints back what that controller
 * holds. Data runs one way round: a click calls the controller, its state changes, and the two
 * reactive parts set up in the constructor redraw the filters and the list from it. The widgets
 * keep no filter of their own, so what they show is corrected at each redraw. Dates take a longer
 * path, through a coroutine that waits for the picker before the controller is told.
 */
#include "modulos/ahorros/historial/ahorros_historial_vista.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/dialogo_rango_fechas.h"
#include "core/ui/fila_ajustable.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/ahorros/ahorros_controller.h"
#include "modulos/ahorros/historial/ahorros_historial_fecha.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenHistorialAhorros = QStringLiteral("Historial");

} // namespace

// An absent range gives the fixed label; otherwise both ends go through the same formatter the
// server queries use, so the chip reads exactly like the dates sent.
QString textoChipRangoAhorro(const std::optional<RangoHistorialAhorro>& rango) {
    if (!rango) return QStringLiteral("Fechas");
    return ymdHistorialAhorro(rango->desde) + QStringLiteral(u" → ") + ymdHistorialAhorro(rango->hasta);
}

// The controller must already be registered when the view is built, because it is looked up here
// and kept as a reference. The order below matters too: the reactive parts at the end use the
// combos, chips and list created before them.
AhorrosHistorialVista::AhorrosHistorialVista(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<AhorrosHistorialController>())
    , vivo_(&c_) {
    setObjectName(QStringLiteral("ahorrosHistorialVista"));
    // Por omisión el rango se pide con el selector de fechas, como corrutina de la vista.
    elegirRango = [this](std::optional<RangoHistorialAhorro> actual) { return pedirRango_(actual); };

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 8, 0, 0);
    raiz->setSpacing(6);

    auto* barra = new QWidget;
    barra->setObjectName(QStringLiteral("filtrosHistorialAhorro"));
    auto* fila = new FilaAjustable(barra, 8, Qt::AlignLeft);
    fila->setContentsMargins(12, 0, 12, 0);
    cuentas_ = new QComboBox;
    cuentas_->setObjectName(QStringLiteral("filtroCuentaHistorial"));
    cuentas_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(cuentas_, &QComboBox::activated, this, [this](int i) {
        // The first entry is added without data, so its QVariant is invalid and becomes nullopt,
        // meaning no account filter. Testing the index or the text instead would tie this to the
        // order or wording of the entries.
        const QVariant v = cuentas_->itemData(i);
        c_.cambiarAhorro(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });
    fila->addWidget(cuentas_);
    tipos_ = new QComboBox;
    tipos_->setObjectName(QStringLiteral("filtroTipoHistorial"));
    tipos_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Index 0 carries no key and stands for no type filter. These entries are filled once, here,
    // which is why redibujarFiltros_ only moves the selection and starts its search at 1.
    tipos_->addItem(QStringLiteral("Todo"));
    for (const auto& [clave, texto] : tiposHistorialAhorro())
        tipos_->addItem(texto, clave);
    connect(tipos_, &QComboBox::activated, this, [this](int i) {
        const QVariant v = tipos_->itemData(i);
        c_.cambiarTipo(v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
    });
    fila->addWidget(tipos_);
    fechas_ = new QPushButton;
    fechas_->setObjectName(QStringLiteral("chipFechasHistorial"));
    fechas_->setProperty("tipo", QStringLiteral("chip"));
    fechas_->setCursor(Qt::PointingHandCursor);
    fechas_->setIcon(iconoMaterial(QStringLiteral("calendar_month"), AppTheme::actual().colores.onSurfaceVariant, 18));
    connect(fechas_, &QPushButton::clicked, this, [this] { lanzar(elegirRango_(), kOrigenHistorialAhorros); });
    fila->addWidget(fechas_);
    quitar_ = new QPushButton(QStringLiteral("Quitar filtros"));
    quitar_->setObjectName(QStringLiteral("quitarFiltrosHistorial"));
    quitar_->setFlat(true);
    quitar_->setProperty("tipo", QStringLiteral("texto"));
    connect(quitar_, &QPushButton::clicked, this, [this] { c_.limpiarFiltros(); });
    fila->addWidget(quitar_);
    raiz->addWidget(barra);

    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("fuentesHistorialAhorro"));
    auto* filaChips = new FilaAjustable(chips, 8, Qt::AlignLeft);
    filaChips->setContentsMargins(12, 0, 12, 0);
    for (const auto& [clave, texto] : fuentesHistorialAhorro()) {
        auto* chip = new QPushButton(texto);
        // The object name keeps the first letter of the key and lowers the rest, so a key "ABC"
        // gives "fuenteAbc". Style sheets or lookups by name depend on this form.
        chip->setObjectName(QStringLiteral("fuente") + clave.left(1) + clave.mid(1).toLower());
        chip->setProperty("tipo", QStringLiteral("chip"));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        // The lambda outlives the loop, so it takes its own copy of the key by value.
        const QString k = clave;
        connect(chip, &QPushButton::clicked, this, [this, k] { c_.cambiarFuente(k); });
        // Chips are stored in the order of fuentesHistorialAhorro(), and redibujarFiltros_ pairs
        // them with their keys by position. Skipping a chip here would shift all the later ones.
        fuentes_ << chip;
        filaChips->addWidget(chip);
    }
    raiz->addWidget(chips);

    lista_ = crearListaHistorial(c_, kOrigenHistorialAhorros);
    raiz->addWidget(lista_, 1);

    // Filters and list are separate reactive parts, so each depends on what its own body reads.
    // Both check vivo_ before touching the controller reference, which cannot tell by itself that
    // the controller is gone.
    parteReactiva(this, [this] {
        if (vivo_) redibujarFiltros_();
    });
    parteReactiva(this, [this] {
        if (!vivo_) return;
        mostrarHistorial(lista_, c_.estado, &lineaHistorialAhorro);
    });
}

// Brings every filter widget in line with the controller. The four filters are copied first so the
// whole pass works on one set of values.
void AhorrosHistorialVista::redibujarFiltros_() {
    const std::optional<qint64> cuenta = c_.filtroAhorro.value();
    const std::optional<QString> tipo = c_.filtroTipo.value();
    const std::optional<QString> fuente = c_.filtroFuente.value();
    const std::optional<RangoHistorialAhorro> rango = c_.rango.value();

    // Las cuentas salen del resumen de la lista, si la pantalla de ahorros está registrada.
    QList<CuentaAhorro> lista;
    if (auto* host = buscarSiExiste<AhorrosController>())
        if (const std::optional<ResumenAhorro> r = host->resumen.value()) lista = r->cuentas;
    {
        // Emptying and refilling the combo moves its current index several times; the blocker
        // keeps those steps from reaching listeners as if they were choices.
        const QSignalBlocker bloqueo(cuentas_);
        cuentas_->clear();
        cuentas_->addItem(QStringLiteral("Todos los ahorros"));
        // Falls back to the "all" entry when there is no account filter or the filtered account is
        // not in the summary. With "all" at 0, the third account lands at count() - 1 = 3.
        int actual = 0;
        for (const CuentaAhorro& c : lista) {
            cuentas_->addItem(c.nombre, c.idAhorro);
            if (cuenta && *cuenta == c.idAhorro) actual = cuentas_->count() - 1;
        }
        cuentas_->setCurrentIndex(actual);
    }
    // With no accounts to pick from, the combo would offer just the "all" entry, so it is hidden.
    cuentas_->setVisible(!lista.isEmpty());
    {
        const QSignalBlocker bloqueo(tipos_);
        int actual = 0;
        for (int i = 1; i < tipos_->count(); ++i)
            if (tipo && tipos_->itemData(i).toString() == *tipo) actual = i;
        tipos_->setCurrentIndex(actual);
    }
    fechas_->setText(textoChipRangoAhorro(rango));
    quitar_->setVisible(cuenta || tipo || fuente || rango);
    const auto& claves = fuentesHistorialAhorro();
    // A click toggles a checkable chip by itself; this sets the checked state from the filter
    // instead, leaving at most the matching chip lit when keys are distinct.
    for (int i = 0; i < fuentes_.size(); ++i)
        fuentes_.at(i)->setChecked(fuente && *fuente == claves.at(i).first);
}

QCoro::Task<std::optional<RangoHistorialAhorro>>
AhorrosHistorialVista::pedirRango_(std::optional<RangoHistorialAhorro> actual) {
    const QDate hoy = ahora().toLocalTime().date();
    OpcionesRangoFechas op;
    // The earliest day is 1 January five years back: on any day of 2026 it is 2021-01-01.
    op.primero = QDate(hoy.year() - 5, 1, 1);
    op.formato = QStringLiteral("yyyy-MM-dd");
    op.titulo = QStringLiteral("Movimientos entre");
    // The picker opens on the range in force, or on today for both ends when there is none.
    const QDate desde = actual ? actual->desde : hoy;
    const QDate hasta = actual ? actual->hasta : hoy;
    auto pregunta = pedirRangoFechas(this, desde, hasta, std::move(op));
    const std::optional<std::pair<QDate, QDate>> r = co_await std::move(pregunta);
    if (!r) co_return std::nullopt;
    co_return RangoHistorialAhorro{r->first, r->second};
}

QCoro::Task<> AhorrosHistorialVista::elegirRango_() {
    auto pregunta = elegirRango(c_.rango.value());
    const std::optional<RangoHistorialAhorro> r = co_await std::move(pregunta);
    // Cancelling the picker gives nullopt and leaves the current range as it was; removing a range
    // is done with the clear button.
    if (!r) co_return;
    c_.cambiarRango(*r);
}

} // namespace nuvra
