/*
 * Loads the article links that need attention and carries out the actions on each one: open, check
 * now, edit the article or accept as reviewed. The chosen filter becomes a list of states, which
 * cargar sends to the service; the reply fills items and conteo. A check or a review first updates
 * its single row through reemplazar, while reviewing and editing end with a full reload that also
 * brings fresh counts. Overlapping loads are told apart by the number in cargaVigente_, and
 * verificando holds the ids being checked. Failed requests are reported with a banner and leave
 * the list as it was.
 */
#include "modulos/articulos/links_revision/links_revision_controller.h"

#include "core/formato/formato_hora.h"
#include "core/formato/formato_moneda.h"
#include "core/navigation/app_nav.h"
#include "core/network/url_helpers.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "models/articulo_lista_item.h"
#include "services/api_articulo_link_service.h"
#include "services/api_articulo_service.h"

#include <QPointer>
#include <QScopeGuard>
#include <QVariantMap>

namespace nuvra {

namespace {

const QString kOrigenLinksRevision = QStringLiteral("LinksRevisionController");
// La frase corta de una petición fallida; otra falla, su propio texto.
const ComoAvisarFallo kComoAvisarLinks{
    .titulo = QStringLiteral("Links"), .texto = TextoDeFallo::usuario, .textoPropio = true};

} // namespace

QList<FiltroLinks> filtrosLinks() {
    return {FiltroLinks::atencion, FiltroLinks::rotos, FiltroLinks::cambios, FiltroLinks::noVerificables};
}

QString etiquetaFiltroLinks(FiltroLinks filtro) {
    switch (filtro) {
    case FiltroLinks::atencion:
        return QStringLiteral("Por revisar");
    case FiltroLinks::rotos:
        return QStringLiteral("Rotos");
    case FiltroLinks::cambios:
        return QStringLiteral("Cambiaron");
    case FiltroLinks::noVerificables:
        break;
    }
    return QStringLiteral("No verificables");
}

// Defines what each filter means for the request, the counts and reemplazar alike. Pending and
// working links belong to no filter, so a link that turns out to work leaves the list whichever
// filter is on.
QList<EstadoLinkArticulo> estadosFiltroLinks(FiltroLinks filtro) {
    switch (filtro) {
    case FiltroLinks::atencion:
        return {EstadoLinkArticulo::roto, EstadoLinkArticulo::cambio};
    case FiltroLinks::rotos:
        return {EstadoLinkArticulo::roto};
    case FiltroLinks::cambios:
        return {EstadoLinkArticulo::cambio};
    case FiltroLinks::noVerificables:
        break;
    }
    return {EstadoLinkArticulo::noVerificable};
}

LinksRevisionController::LinksRevisionController()
    : api_(buscar<ApiArticuloLinkService>()) {}

void LinksRevisionController::onInit() {
    Controlador::onInit();
    lanzar(cargar(), kOrigenLinksRevision);
}

// Each call takes a new number before waiting. If load 1 is still waiting when load 2 starts,
// cargaVigente_ is 2, so the reply to load 1 is dropped, even if it arrives last or is a failure.
QCoro::Task<> LinksRevisionController::cargar() {
    QPointer<LinksRevisionController> yo(this);
    const quint64 esta = ++cargaVigente_;
    cargando = true;
    // Runs on every way out. The number check keeps an older load from turning off the progress of
    // the newer one, and the QPointer covers a controller already destroyed.
    const auto apagar = qScopeGuard([yo, esta] {
        if (yo && yo->cargaVigente_ == esta) yo->cargando = false;
    });
    auto lectura = api_.listarPorRevisar(estadosFiltroLinks(filtro.value()));
    auto r = co_await intentar(lectura);
    // Otra carga la reemplazó mientras esperaba: lo suyo ya no se muestra.
    if (cargaVigente_ != esta) co_return;
    if (!r) {
        avisarFallo(r, kComoAvisarLinks);
        co_return;
    }
    // Rows and counts are replaced only after a successful reply, so after a failure the previous
    // ones stay on screen.
    items = std::move(r->items);
    conteo = std::move(r->conteo);
}

void LinksRevisionController::cambiarFiltro(FiltroLinks nuevo) {
    // Choosing the current filter again does nothing; it doesn't serve as a reload.
    if (nuevo == filtro.value()) return;
    // Must change before cargar starts, because cargar reads the filter to build its request.
    filtro = nuevo;
    lanzar(cargar(), kOrigenLinksRevision);
}

// Adds the counts of the filter's states, with 0 for a state missing from the map. With 3 broken
// and 2 changed links, "Por revisar" gives 5 and "Rotos" gives 3.
qint64 LinksRevisionController::cuantos(FiltroLinks f) const {
    qint64 total = 0;
    const auto c = conteo.value();
    for (const auto estado : estadosFiltroLinks(f))
        total += c.value(estado, 0);
    return total;
}

void LinksRevisionController::regresar() {
    AppNav::popRouteOrFallback({.result = {}, .fallbackRoute = QStringLiteral("/menu-principal-articulos")});
}

void LinksRevisionController::reemplazar(const ArticuloLinkEstado& nuevo) {
    // Works on a copy and assigns it back, since a QProperty notifies its observers on assignment.
    // If the article isn't in the list, nothing is assigned.
    auto lista = items.value();
    for (qsizetype i = 0; i < lista.size(); ++i) {
        if (lista[i].idArticulo != nuevo.idArticulo) continue;
        if (estadosFiltroLinks(filtro.value()).contains(nuevo.estado))
            lista[i] = nuevo;
        else
            lista.removeAt(i);
        items = std::move(lista);
        // Returning at once matters: the list has just been moved from, and the index may no
        // longer be valid after a removal.
        return;
    }
}

QCoro::Task<> LinksRevisionController::abrirLink(ArticuloLinkEstado item) {
    const QString url = item.urlWeb.value_or(QString());
    bool abierto = false;
    // A function set in abrirUrl replaces the usual opening; when it is empty, abrirUrlWebArticulo
    // is used.
    if (abrirUrl) {
        auto t = abrirUrl(url);
        abierto = co_await std::move(t);
    } else {
        auto t = abrirUrlWebArticulo(url);
        abierto = co_await std::move(t);
    }
    if (!abierto) AppSnackbar::banner(QStringLiteral("Link"), QStringLiteral("No se pudo abrir el link"));
}

QCoro::Task<> LinksRevisionController::verificar(ArticuloLinkEstado item) {
    const qint64 id = item.idArticulo;
    // A second tap on an article already being checked is ignored; different articles can be
    // checked at the same time.
    if (verificando.value().contains(id)) co_return;
    QPointer<LinksRevisionController> yo(this);
    auto enCurso = verificando.value();
    enCurso.insert(id);
    verificando = enCurso;
    // Takes the id out on success, failure or an empty reply alike; if it stayed, the guard above
    // would block further checks of that article. It rereads the set instead of restoring the
    // earlier copy, because other checks may have started or ended in the meantime.
    const auto quitar = qScopeGuard([yo, id] {
        if (!yo) return;
        auto resto = yo->verificando.value();
        resto.remove(id);
        yo->verificando = resto;
    });
    auto peticion = api_.verificarAhora(id);
    const auto nuevo = co_await intentar(peticion);
    if (!nuevo) {
        avisarFallo(nuevo, kComoAvisarLinks);
        co_return;
    }
    // The result has two levels: the request can fail, or succeed without a state. In the second
    // case the row stays as it is and no banner appears.
    if (!*nuevo) co_return;
    const ArticuloLinkEstado& estado = **nuevo;
    reemplazar(estado);
    AppSnackbar::banner(tituloEstado(estado.estado), estado.detalle.isEmpty()
                                                         ? QStringLiteral("La página responde bien")
                                                         : estado.detalle);
}

QCoro::Task<> LinksRevisionController::marcarRevisado(ArticuloLinkEstado item) {
    auto peticion = api_.marcarRevisado(item.idArticulo);
    const auto nuevo = co_await intentar(peticion);
    if (!nuevo) {
        avisarFallo(nuevo, kComoAvisarLinks);
        co_return;
    }
    if (*nuevo) reemplazar(**nuevo);
    // The message depends on the state the row had before the review, not on the one that came
    // back.
    AppSnackbar::banner(QStringLiteral("Link"),
                        item.estado == EstadoLinkArticulo::cambio
                            ? QStringLiteral("Listo: se tomarán los datos actuales como referencia")
                            : QStringLiteral("Marcado como revisado"));
    // reemplazar doesn't touch the counts, so the reload brings them up to date. It also runs when
    // the reply had no state.
    auto recarga = cargar();
    co_await std::move(recarga);
}

QCoro::Task<> LinksRevisionController::editarArticulo(ArticuloLinkEstado item) {
    // La frase corta de una petición fallida; otra falla, su propio texto.
    const ComoAvisarFallo comoAvisar{
        .titulo = QStringLiteral("Artículo"), .texto = TextoDeFallo::usuario, .textoPropio = true};
    // The full article is fetched first because the form receives it as an argument, and the row
    // holds only the link's state.
    auto lectura = buscar<ApiArticuloService>().obtenerArticuloPorId(item.idArticulo);
    const auto articulo = co_await intentar(lectura);
    if (!articulo) {
        avisarFallo(articulo, comoAvisar);
        co_return;
    }
    auto* nav = Navegador::actual();
    if (!nav) co_return;
    QVariantMap argumentos;
    argumentos.insert(QStringLiteral("articulo"), QVariant::fromValue(*articulo));
    const QString ruta = QStringLiteral("/agregar-articulo");
    auto formulario = nav->irAYEsperar(ruta, argumentos);
    // Waits until the form closes and ignores its result; whether the address changed is found out
    // by asking for the state again.
    co_await std::move(formulario);
    auto relectura = api_.estado(item.idArticulo);
    const auto nuevo = co_await intentar(relectura);
    if (!nuevo) {
        avisarFallo(nuevo, comoAvisar);
        co_return;
    }
    // Only a changed address is checked right away, since the earlier verdict was about the old
    // one. Closing the form without touching the address skips the check and goes on to the
    // reload.
    if (*nuevo && (*nuevo)->urlWeb != item.urlWeb) {
        auto revision = verificar(**nuevo);
        co_await std::move(revision);
    }
    auto recarga = cargar();
    co_await std::move(recarga);
}

QString LinksRevisionController::tituloEstado(EstadoLinkArticulo estado) {
    switch (estado) {
    case EstadoLinkArticulo::pendiente:
        return QStringLiteral("Link sin revisar");
    case EstadoLinkArticulo::ok:
        return QStringLiteral("Link funciona");
    case EstadoLinkArticulo::roto:
        return QStringLiteral("Link roto");
    case EstadoLinkArticulo::cambio:
        return QStringLiteral("Link cambió");
    case EstadoLinkArticulo::noVerificable:
        break;
    }
    return QStringLiteral("Link no verificable");
}

QString LinksRevisionController::fecha(const std::optional<QDateTime>& momento) {
    // A missing or invalid moment gives a dash, so the screen never shows a half-built date.
    if (!momento || !momento->isValid()) return QStringLiteral("—");
    const QDate d = momento->date();
    // Day and month are padded to two digits: day 5 of month 3 starts as "05/03/", followed by the
    // year and the time.
    return QStringLiteral("%1/%2/%3 %4")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year())
        .arg(horaAmPmDe(*momento));
}

QString LinksRevisionController::precio(std::optional<double> valor, const std::optional<QString>& moneda) {
    if (!valor) return QStringLiteral("—");
    QString texto = formatoMoneda(*valor);
    // Pesos are taken as the default and carry no code. The comparison ignores case, so "mxn" adds
    // nothing, while "usd" is appended just as it came.
    if (moneda && !moneda->isEmpty() && moneda->toUpper() != u"MXN") texto += u' ' + *moneda;
    return texto;
}

} // namespace nuvra
