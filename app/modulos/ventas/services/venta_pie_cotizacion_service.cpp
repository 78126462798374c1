/*
 * Holds a quotation's footer while it is edited and converts it to and from the notes text of the
 * document. Three fixed editables carry the invoice line, the warning and the free note, while the
 * blue lines live twice: as editables and as a list of texts that is brought up to date when they
 * are read. The footer is filled from company settings, saved notes or a draft;
 * construirNotasDocumento writes it out and verificarPieGuardadoEnNotas checks what was stored.
 * Changes are reported through alCambiar_, which is empty until configurar sets it and again after
 * onClose.
 */
#include "modulos/ventas/services/venta_pie_cotizacion_service.h"

#include "core/settings/app_settings_service.h"
#include "core/ui/app_snackbar.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/ventas/services/notas_pie_cotizacion.h"

#include <QRegularExpression>
#include <algorithm>
#include <iterator>
#include <optional>

namespace nuvra {

namespace {

const QString kTituloBannerPie = QStringLiteral("Cotizacion");

// Los datos de la cuenta elegida, copiados de los ajustes al escribir: un cambio posterior
// de los datos de la empresa no toca los documentos guardados.
std::optional<Json> datosBancariosParaNotas(const AppSettingsService& a, bool incluir, const QString& tipo) {
    if (!incluir) return std::nullopt;
    // Whatever is not exactly "fiscal" takes the normal account, and the "tipo" written below
    // follows this same choice.
    const bool fiscal = tipo == u"fiscal";
    // The order matters: the positions 0 to 4 are read by index when the object is filled.
    const QString valores[] = {
        (fiscal ? a.empresaBancoFiscal : a.empresaBancoNormal).value().trimmed(),
        (fiscal ? a.empresaTitularFiscal : a.empresaTitularNormal).value().trimmed(),
        (fiscal ? a.empresaClabeFiscal : a.empresaClabeNormal).value().trimmed(),
        (fiscal ? a.empresaCuentaFiscal : a.empresaCuentaNormal).value().trimmed(),
        (fiscal ? a.empresaRfcFiscal : a.empresaRfcNormal).value().trimmed(),
    };
    // With no account data at all, the block is omitted even though it was requested; a single
    // filled value is enough to write it, with the others empty.
    if (std::all_of(std::begin(valores), std::end(valores), [](const QString& v) { return v.isEmpty(); }))
        return std::nullopt;
    Json d = Json::object();
    d["incluir"] = true;
    d["tipo"] = fiscal ? "fiscal" : "normal";
    d["banco"] = valores[0];
    d["titular"] = valores[1];
    d["clabe"] = valores[2];
    d["cuenta"] = valores[3];
    d["rfc"] = valores[4];
    return d;
}

// Keeps the order and any duplicates; the lines that lineaAzulValida rejects disappear, so later
// ones move up.
QStringList lineasValidas(const QStringList& lineas) {
    QStringList salida;
    for (const QString& l : lineas) {
        if (auto v = lineaAzulValida(l)) salida << *v;
    }
    return salida;
}

} // namespace

QString concatenarLineaFactura(const QString& actual, const QString& textoKit) {
    const QString a = actual.trimmed();
    const QString k = textoKit.trimmed();
    if (k.isEmpty()) return a;
    if (a.isEmpty()) return k;
    // The search is case sensitive and matches inside longer text: "Incluye kit A10" already
    // contains "kit A1", so nothing is added in that case.
    if (a.contains(k)) return a;
    return a + QLatin1Char(' ') + k;
}

std::optional<QString> lineaAzulValida(const QString& texto) {
    // The pattern is in lower case and is matched against upper-cased text, so it depends on the
    // case-insensitive option. "Linea azul 3" is rejected, while "Linea azul extra" is kept as
    // "LINEA AZUL EXTRA".
    static const QRegularExpression muestra(QStringLiteral("^linea azul \\d+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty() || muestra.match(t).hasMatch()) return std::nullopt;
    return t;
}

VentaPieCotizacionService::VentaPieCotizacionService()
    : VentaPieCotizacionService(buscar<AppSettingsService>()) {}

// The editables are children of this object, which destroys them with itself. The settings are
// held by reference and must outlive the service.
VentaPieCotizacionService::VentaPieCotizacionService(AppSettingsService& ajustes, QObject* parent)
    : Controlador(parent)
    , ajustes_(ajustes)
    , pieFactura_(new TextoEditable({}, this))
    , pieAdvertencia_(new TextoEditable({}, this))
    , notaLibre_(new TextoEditable({}, this)) {}

VentaPieCotizacionService::~VentaPieCotizacionService() = default;

void VentaPieCotizacionService::notificarCambio_() {
    // Without a callback, before configurar or after onClose, a change is simply not reported.
    if (alCambiar_) alCambiar_();
}

// The connection reports that the text changed but does not copy it to lineasAzulesTextos;
// sincronizarLineasAzulesTextosDesdeControllers_ does that when the lines are read.
TextoEditable* VentaPieCotizacionService::nuevaLineaAzul_(const QString& texto) {
    auto* t = new TextoEditable(texto, this);
    connect(t, &TextoEditable::textoCambiado, this, &VentaPieCotizacionService::notificarCambio_);
    return t;
}

// Works on the current list and leaves it holding the released pointers, so the caller must
// replace it right after.
void VentaPieCotizacionService::soltarLineasAzules_() {
    for (TextoEditable* t : lineasAzulesCtrls.value()) {
        // deleteLater destroys the object when control returns to the event loop; disconnecting
        // now keeps a signal sent in between from reporting a change in a line already dropped.
        disconnect(t, nullptr, this, nullptr);
        t->deleteLater();
    }
}

void VentaPieCotizacionService::sincronizarLineasAzulesTextosDesdeControllers_() {
    const auto ctrls = lineasAzulesCtrls.value();
    // With no editables the text list stays as it is, so it is not wiped by an empty list.
    // Otherwise the editables' texts replace it entirely.
    if (ctrls.isEmpty()) return;
    QStringList textos;
    for (const TextoEditable* t : ctrls)
        textos << t->texto();
    lineasAzulesTextos = textos;
}

void VentaPieCotizacionService::configurar(std::function<void()> alCambiar) {
    alCambiar_ = std::move(alCambiar);
    // Blue lines are not here because nuevaLineaAzul_ connects each one at creation. The unique
    // connection keeps a second call to configurar from reporting every change twice.
    for (TextoEditable* t : {pieFactura_, pieAdvertencia_, notaLibre_})
        connect(t, &TextoEditable::textoCambiado, this, &VentaPieCotizacionService::notificarCambio_,
                Qt::UniqueConnection);
}

// Does not call notificarCambio_ itself; restaurarPiePredeterminado does so afterwards. Bank data
// goes back to excluded with the normal account.
void VentaPieCotizacionService::aplicarPiePredeterminado(bool limpiarNotaLibre) {
    pieFactura_->ponerTexto(ajustes_.pieFacturaCotizacion.value());
    pieAdvertencia_->ponerTexto(ajustes_.pieAdvertenciaCotizacion.value());
    QStringList lineas;
    for (const QString& l : ajustes_.pieLineasAzules.value()) {
        const QString t = l.trimmed();
        if (!t.isEmpty()) lineas << t;
    }
    reemplazarLineasAzulesControllers(lineas);
    incluirDatosBancarios = false;
    tipoCuentaBancaria = QStringLiteral("normal");
    if (limpiarNotaLibre) notaLibre_->ponerTexto({});
}

void VentaPieCotizacionService::restaurarPiePredeterminado() {
    // Uses the default argument, so restoring also clears the free note.
    aplicarPiePredeterminado();
    notificarCambio_();
    AppSnackbar::banner(kTituloBannerPie, QStringLiteral("Pie restaurado desde predeterminado"));
}

void VentaPieCotizacionService::restaurarLineaFacturaPredeterminada() {
    pieFactura_->ponerTexto(ajustes_.pieFacturaCotizacion.value());
    notificarCambio_();
    AppSnackbar::banner(kTituloBannerPie, QStringLiteral(u"Línea factura restaurada"));
}

void VentaPieCotizacionService::restaurarLineaAdvertenciaPredeterminada() {
    pieAdvertencia_->ponerTexto(ajustes_.pieAdvertenciaCotizacion.value());
    notificarCambio_();
    AppSnackbar::banner(kTituloBannerPie, QStringLiteral(u"Línea advertencia restaurada"));
}

void VentaPieCotizacionService::limpiarLineaAdvertencia() {
    // An already empty line is not reported as a change.
    if (pieAdvertencia_->texto().isEmpty()) return;
    pieAdvertencia_->ponerTexto({});
    notificarCambio_();
}

// Adds one empty entry to both lists so that an index keeps naming the same line in each. The
// draft keeps the empty line; the saved notes leave it out until it has text.
void VentaPieCotizacionService::agregarLineaAzul() {
    QStringList textos = lineasAzulesTextos.value();
    textos << QString();
    lineasAzulesTextos = textos;
    auto ctrls = lineasAzulesCtrls.value();
    ctrls << nuevaLineaAzul_({});
    lineasAzulesCtrls = ctrls;
    notificarCambio_();
}

// Changes the text list and not the editable, so while editables exist the next synchronization
// puts their texts back in place.
void VentaPieCotizacionService::actualizarLineaAzul(int indice, const QString& texto) {
    if (indice < 0) return;
    QStringList textos = lineasAzulesTextos.value();
    // Fills the gap with empty texts: index 3 on a list of one entry leaves four, with positions 1
    // and 2 empty.
    while (textos.size() <= indice)
        textos << QString();
    textos[indice] = texto.toUpper();
    lineasAzulesTextos = textos;
    notificarCambio_();
}

void VentaPieCotizacionService::eliminarLineaAzul(int indice) {
    auto ctrls = lineasAzulesCtrls.value();
    // The editables set the valid range; the text list is checked separately because it may be
    // shorter.
    if (indice < 0 || indice >= ctrls.size()) return;
    TextoEditable* quitado = ctrls.takeAt(indice);
    disconnect(quitado, nullptr, this, nullptr);
    quitado->deleteLater();
    QStringList textos = lineasAzulesTextos.value();
    if (indice < textos.size()) textos.removeAt(indice);
    // Once the last editable is gone, synchronization no longer touches the texts, so any leftover
    // would come back in the draft or the saved notes.
    if (ctrls.isEmpty()) textos.clear();
    lineasAzulesTextos = textos;
    lineasAzulesCtrls = ctrls;
    notificarCambio_();
}

void VentaPieCotizacionService::reemplazarLineasAzulesControllers(const QStringList& lineas) {
    lineasAzulesTextos = lineas;
    // Must run before lineasAzulesCtrls is assigned, since it finds the old editables through that
    // property.
    soltarLineasAzules_();
    QList<TextoEditable*> nuevos;
    for (const QString& l : lineas)
        nuevos << nuevaLineaAzul_(l);
    lineasAzulesCtrls = nuevos;
}

void VentaPieCotizacionService::seleccionarTipoCuentaBancaria(const QString& tipo) {
    const QString t = tipo.trimmed().toLower();
    // An unknown type leaves the current choice and reports nothing.
    if (t != u"normal" && t != u"fiscal") return;
    tipoCuentaBancaria = t;
    notificarCambio_();
}

void VentaPieCotizacionService::seleccionarIncluirDatosBancarios(bool incluir) {
    incluirDatosBancarios = incluir;
    notificarCambio_();
}

QStringList VentaPieCotizacionService::lineasAzulesParaBorrador() {
    // What was typed is still only in the editables, so synchronizing comes before reading the
    // list.
    sincronizarLineasAzulesTextosDesdeControllers_();
    return lineasAzulesTextos.value();
}

QStringList VentaPieCotizacionService::obtenerLineasAzulesParaPersistir() {
    sincronizarLineasAzulesTextosDesdeControllers_();
    return lineasValidas(lineasAzulesTextos.value());
}

QString VentaPieCotizacionService::construirNotasDocumento() {
    const QStringList lineas = obtenerLineasAzulesParaPersistir();
    Json pie = Json::object();
    pie["factura"] = pieFactura_->texto().trimmed().toUpper();
    pie["advertencia"] = pieAdvertencia_->texto().trimmed().toUpper();
    // Las tres primeras se repiten sueltas para quien lea documentos del formato viejo.
    pie["validez"] = lineas.value(0);
    pie["anticipo"] = lineas.value(1);
    pie["entrega"] = lineas.value(2);
    Json lista = Json::array();
    for (const QString& l : lineas)
        lista.push_back(l);
    pie["lineasAzules"] = std::move(lista);
    pie["sinLineasAzules"] = lineas.isEmpty();
    // The key is absent when bank data is off or the chosen account is empty. The values come from
    // the settings at this moment, not from the notes that were loaded.
    if (auto datos =
            datosBancariosParaNotas(ajustes_, incluirDatosBancarios.value(), tipoCuentaBancaria.value()))
        pie["datosBancarios"] = std::move(*datos);
    // Compacto y con los acentos tal cual (UTF-8), como lo leen los PDF.
    const QString bloque = marcaPieCotizacion() + QString::fromStdString(pie.dump());
    return unirNotaLibreYMarcaPie(notaLibre_->texto().trimmed().toUpper(), bloque);
}

bool VentaPieCotizacionService::verificarPieGuardadoEnNotas(const QString& notasGuardadas,
                                                            const QStringList& lineasEnviadas) const {
    if (!notasTienenPieCotizacion(notasGuardadas)) return false;
    const auto texto = extraerJsonPieTrasMarca(sinBomTexto(notasGuardadas).trimmed());
    if (!texto || texto->isEmpty()) return false;
    const auto mapa = json::parsear(*texto);
    if (!mapa || !mapa->is_object()) return false;
    // Both sides go through the same filter, so case, outer spaces and sample lines do not cause a
    // mismatch.
    const QStringList enviadas = lineasValidas(lineasEnviadas);
    if (enviadas.isEmpty()) return mapaPieSinLineasAzules(*mapa);
    const QStringList guardadas = lineasValidas(lineasAzulesDesdeMapaPie(*mapa));
    // Extra stored lines are accepted as long as the sent ones come first and in order: sending A,
    // B passes against A, B, C but fails against B, A.
    if (guardadas.size() < enviadas.size()) return false;
    for (qsizetype i = 0; i < enviadas.size(); ++i) {
        if (enviadas[i] != guardadas[i]) return false;
    }
    return true;
}

bool VentaPieCotizacionService::aplicarNotasDocumentoEnPie(const QString& notas) {
    const QString texto = sinBomTexto(notas).trimmed();
    if (!notasTienenPieCotizacion(texto)) {
        // Notes without a footer leave the other fields untouched, and empty notes also keep the
        // current free note.
        if (!texto.isEmpty()) notaLibre_->ponerTexto(texto);
        return false;
    }
    const PieCotizacionDesdeNotas pie = resolverPieDesdeNotas(texto);
    pieFactura_->ponerTexto(pie.factura);
    pieAdvertencia_->ponerTexto(pie.advertencia);
    notaLibre_->ponerTexto(pie.notaLibre);
    reemplazarLineasAzulesControllers(pie.lineasAzules);
    // Resets the choice when the notes carry no bank data, so that of the previously edited
    // document does not remain. Only the flag and the type are taken, not the account values.
    if (!pie.datosBancarios || !pie.datosBancarios->incluir) {
        incluirDatosBancarios = false;
        tipoCuentaBancaria = QStringLiteral("normal");
    } else {
        incluirDatosBancarios = true;
        tipoCuentaBancaria = pie.datosBancarios->tipo;
    }
    return true;
}

void VentaPieCotizacionService::aplicarDesdeBorrador(const QStringList& lineasAzules,
                                                     const QString& advertencia, const QString& factura) {
    if (!factura.trimmed().isEmpty()) pieFactura_->ponerTexto(factura);
    if (!advertencia.trimmed().isEmpty()) pieAdvertencia_->ponerTexto(advertencia);
    // A list with one empty text is not an empty list, so it does replace the current lines.
    if (!lineasAzules.isEmpty()) reemplazarLineasAzulesControllers(lineasAzules);
}

void VentaPieCotizacionService::anexarLineaFacturaDesdeKit(const QString& textoKit) {
    const QString actual = pieFactura_->texto().trimmed();
    const QString nueva = concatenarLineaFactura(actual, textoKit);
    // Compares against the trimmed text, so a kit that adds nothing neither rewrites the line nor
    // reports a change.
    if (nueva == actual) return;
    pieFactura_->ponerTexto(nueva);
    notificarCambio_();
}

void VentaPieCotizacionService::onClose() {
    // Disconnecting comes first so that emptying the footer reports nothing. These three editables
    // stay alive until the service is destroyed.
    for (TextoEditable* t : {pieFactura_, pieAdvertencia_, notaLibre_})
        disconnect(t, nullptr, this, nullptr);
    soltarLineasAzules_();
    // Vacía ya no se asigna: QList::operator== de punteros pasa a memcmp un puntero nulo
    // cuando una lista vacía nunca reservó memoria y la otra sí.
    if (!lineasAzulesCtrls.value().isEmpty()) lineasAzulesCtrls = QList<TextoEditable*>{};
    lineasAzulesTextos = QStringList{};
    // Releases whatever the callback had captured.
    alCambiar_ = {};
}

} // namespace nuvra
