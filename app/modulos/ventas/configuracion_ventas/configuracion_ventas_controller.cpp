/*
 * Holds the quotation footer while it is being edited and passes it, like the history colours, to
 * the settings service. Footer edits live in the text buffers until guardarTodoElPie sends them,
 * whereas colours go straight through. The blue lines are raw pointers owned by this controller
 * inside a reactive list, so every removal publishes the new list first and deletes afterwards.
 */
#include "modulos/ventas/configuracion_ventas/configuracion_ventas_controller.h"

#include "core/settings/app_settings_service.h"
#include "marco/registro.h"
#include "modulos/ventas/services/notas_pie_cotizacion.h"

#include <QRegularExpression>

namespace nuvra {

ConfiguracionVentasController::ConfiguracionVentasController()
    : lineaFactura(std::make_unique<TextoEditable>())
    , lineaAdvertencia(std::make_unique<TextoEditable>())
    , ajustes_(buscar<AppSettingsService>()) {}

// Covers the case where onClose has not run; if it has, the list is already empty and this does
// nothing.
ConfiguracionVentasController::~ConfiguracionVentasController() {
    soltarLineasAzules_();
}

void ConfiguracionVentasController::onInit() {
    cargarValoresActuales_();
}

void ConfiguracionVentasController::onClose() {
    soltarLineasAzules_();
}

// The empty list is published before deleting, so whoever reacts to the change never reads
// pointers to destroyed buffers.
void ConfiguracionVentasController::soltarLineasAzules_() {
    const QList<TextoEditable*> l = lineasAzules.value();
    lineasAzules = QList<TextoEditable*>{};
    qDeleteAll(l);
}

// Discards unsaved edits: both texts are overwritten and the blue lines are replaced by new
// buffers.
void ConfiguracionVentasController::cargarValoresActuales_() {
    lineaFactura->ponerTexto(ajustes_.pieFacturaCotizacion.value());
    lineaAdvertencia->ponerTexto(ajustes_.pieAdvertenciaCotizacion.value());
    soltarLineasAzules_();
    QList<TextoEditable*> nuevas;
    for (const QString& t : ajustes_.pieLineasAzules.value())
        nuevas << new TextoEditable(t);
    // Assigned once, when complete, so observers do not see the list grow line by line.
    lineasAzules = nuevas;
}

// The list is copied, extended and assigned back, so that the change goes through the reactive
// value. A line left blank is dropped on saving.
void ConfiguracionVentasController::agregarLineaAzul() {
    QList<TextoEditable*> l = lineasAzules.value();
    l << new TextoEditable;
    lineasAzules = l;
}

// An index outside the list is ignored: with 3 lines, 0 to 2 are valid and 3 returns without
// changes.
void ConfiguracionVentasController::eliminarLineaAzul(int indice) {
    QList<TextoEditable*> l = lineasAzules.value();
    if (indice < 0 || indice >= l.size()) return;
    TextoEditable* quitada = l.takeAt(indice);
    lineasAzules = l;
    delete quitada;
}

// Trims and upper-cases: " gracias " is saved as "GRACIAS". Blank blue lines are skipped, but the
// other two texts are sent even when empty. The buffers keep what was typed.
QCoro::Task<> ConfiguracionVentasController::guardarTodoElPie() {
    QStringList azules;
    for (const TextoEditable* e : lineasAzules.value()) {
        const QString t = e->texto().trimmed().toUpper();
        if (!t.isEmpty()) azules << t;
    }
    ajustes_.guardarPieCotizacion(lineaAdvertencia->texto().trimmed().toUpper(),
                                  lineaFactura->texto().trimmed().toUpper(), azules);
    co_return;
}

// Saves first and reloads after, since the reload reads from the settings; the invoice line ends
// up empty.
QCoro::Task<> ConfiguracionVentasController::restaurarPiePorDefectoDeFabrica() {
    ajustes_.guardarPieCotizacion(advertenciaPieIntegrada(), QString(), lineasAzulesPieIntegradas());
    cargarValoresActuales_();
    co_return;
}

// With nothing to await, co_return is what makes this and the setters below coroutines.
QCoro::Task<> ConfiguracionVentasController::guardarHistorialColorCotizacion(quint32 argb) {
    ajustes_.guardarHistorialColorCotizacion(argb);
    co_return;
}
QCoro::Task<> ConfiguracionVentasController::guardarHistorialColorVentaCredito(quint32 argb) {
    ajustes_.guardarHistorialColorVentaCredito(argb);
    co_return;
}
QCoro::Task<> ConfiguracionVentasController::guardarHistorialColorVentaContado(quint32 argb) {
    ajustes_.guardarHistorialColorVentaContado(argb);
    co_return;
}
QCoro::Task<> ConfiguracionVentasController::guardarHistorialColorVentaFacturada(quint32 argb) {
    ajustes_.guardarHistorialColorVentaFacturada(argb);
    co_return;
}
QCoro::Task<> ConfiguracionVentasController::guardarHistorialColorCancelada(quint32 argb) {
    ajustes_.guardarHistorialColorCancelada(argb);
    co_return;
}
QCoro::Task<> ConfiguracionVentasController::guardarHistorialColorFacturaCancelada(quint32 argb) {
    ajustes_.guardarHistorialColorFacturaCancelada(argb);
    co_return;
}
QCoro::Task<> ConfiguracionVentasController::guardarHistorialColorUnida(quint32 argb) {
    ajustes_.guardarHistorialColorUnida(argb);
    co_return;
}
QCoro::Task<> ConfiguracionVentasController::restaurarHistorialColoresTarjetaPorDefecto() {
    ajustes_.restaurarHistorialColoresTarjetaPorDefecto();
    co_return;
}

// Pads to eight digits: 0x000B1F3A gives "000B1F3A". Without the zeros it would be "B1F3A", which
// parseArgbHex_ rejects.
QString ConfiguracionVentasController::hexArgb_(quint32 argb) {
    return QStringLiteral("%1").arg(argb, 8, 16, QChar(u'0')).toUpper();
}

// Accepts six or eight digits, with # and spaces ignored. "#0b 1f 3a" becomes "0b1f3a", then
// "FF0b1f3a" with opaque alpha, and returns 0xFF0B1F3A. Any other length gives nullopt.
std::optional<quint32> ConfiguracionVentasController::parseArgbHex_(const QString& texto) {
    QString t = texto;
    t.remove(u'#');
    t = t.trimmed();
    static const QRegularExpression blancos(QStringLiteral("\\s"));
    t.remove(blancos);
    if (t.isEmpty()) return std::nullopt;
    if (t.size() == 6) t.prepend(QStringLiteral("FF"));
    // Checked before converting because toULongLong in base 16 would also take a "0x" prefix.
    static const QRegularExpression ocho(QStringLiteral("^[0-9A-Fa-f]{8}$"));
    if (!ocho.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const qulonglong v = t.toULongLong(&ok, 16);
    if (!ok) return std::nullopt;
    return quint32(v & 0xFFFFFFFFu);
}

} // namespace nuvra
