/*
 * Turns captured text into serial-number requests and keeps their outcome in observable
 * properties. A text is first normalised and checked, then the service call is awaited through
 * intentar, and the reply either updates the properties or is reported as a failure without
 * touching them. Searching, registering and selling raise cargando around the call and lower it on
 * both outcomes. Registering and selling read the same article, series and months, and clear the
 * series text only after success, so a failed batch can be sent again as it stands.
 */
#include "modulos/almacen/series/series_controller.h"

#include "core/escaner/lector_codigo_service.h"
#include "core/formato/formato_cantidad.h"
#include "core/navigation/app_nav.h"
#include "core/ui/app_snackbar.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/almacen/compartido/selector_articulo_almacen.h"
#include "modulos/almacen/models/reporte_tabular.h"
#include "services/api_almacen_service.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSet>

namespace nuvra {

// With blanks removed, "ab 1, AB1;;c2" splits into "ab 1", " AB1" and "c2" and returns AB1 and C2;
// with the flag off it returns AB 1, AB1 and C2. Order of appearance is kept.
QStringList partirSeries(const QString& texto, bool quitarBlancosInternos) {
    static const QRegularExpression separadores(QStringLiteral("[\\n,;]+"));
    static const QRegularExpression blancos(QStringLiteral("\\s"));
    QStringList salida;
    QSet<QString> vistas;
    for (const QString& pieza : texto.split(separadores)) {
        QString s = pieza.trimmed().toUpper();
        // Blanks go before the duplicate test, so "AB 1" and "AB1" count as one series.
        if (quitarBlancosInternos) s.remove(blancos);
        if (s.isEmpty() || vistas.contains(s)) continue;
        vistas.insert(s);
        salida << s;
    }
    return salida;
}

// These codes travel unchanged to the service through cambiarEstado; the readable text is obtained
// separately by the screen.
QStringList estadosSerie() {
    return {QStringLiteral("EN_STOCK"), QStringLiteral("VENDIDA"), QStringLiteral("DEVUELTA_PROVEEDOR"),
            QStringLiteral("BAJA")};
}

// Each line depends on its own data: without a sale folio, the customer and sale date are left out
// too, even if they are filled in.
QString lineasTarjetaSerie(const SerieArticulo& s) {
    QStringList lineas{(s.sku + u' ' + s.nombreArticulo).trimmed()};
    if (!s.folioVenta.isEmpty()) {
        QString venta = QStringLiteral("Venta ") + s.folioVenta;
        if (!s.nombreCliente.isEmpty()) venta += QStringLiteral(" · ") + s.nombreCliente;
        if (s.fechaVenta) venta += QStringLiteral(" · ") + fechaCortaAlmacen(s.fechaVenta);
        lineas << venta;
    }
    if (s.idDevolucion) lineas << QStringLiteral("Devolución a proveedor #") + QString::number(*s.idDevolucion);
    // Zero months gives no warranty line. With an expiry date the line shows it and whether it
    // still holds; without one it can only state the length, counted from the sale.
    if (s.mesesGarantia > 0) {
        if (!s.garantiaVence.isEmpty())
            lineas << QStringLiteral("Garantía hasta ") + fechaCortaAlmacen(fechaAlmacen(Json(s.garantiaVence.toStdString()))) +
                          QStringLiteral(" · ") + (s.garantiaVigente ? QStringLiteral("VIGENTE") : QStringLiteral("VENCIDA"));
        else
            lineas << QStringLiteral("Garantía ") + QString::number(s.mesesGarantia) +
                          QStringLiteral(" meses (desde la venta)");
    }
    if (!s.nota.isEmpty()) lineas << s.nota;
    return lineas.join(u'\n');
}

// The service is held by reference, so it has to be in the registry before this object is built.
// The nuvra:: qualifier is needed because the member buscar() hides the free function of the same
// name.
SeriesController::SeriesController()
    : elegir(elegirArticuloAlmacen)
    , leerCodigo([](QWidget* c, QString t) { return LectorCodigoService::leer(c, std::move(t)); })
    , api_(nuvra::buscar<ApiAlmacenService>()) {}

SeriesController::~SeriesController() = default;

// Registering and selling share one message label, so the old result is dropped here; otherwise it
// would appear under the other mode.
void SeriesController::cambiarModo(ModoSeries nuevo) {
    modo = nuevo;
    mensaje = QString();
}

std::optional<qint64> SeriesController::meses_() const {
    if (meses.value().trimmed().isEmpty()) return 0;
    return parsearEnteroCapturado(meses.value());
}

// A failed search leaves the earlier results and the buscado flag as they were.
QCoro::Task<> SeriesController::buscar() {
    const QString texto = busqueda.value().trimmed();
    if (texto.isEmpty()) {
        AppSnackbar::validacion(QStringLiteral("Escribe o escanea la serie."));
        co_return;
    }
    cargando = true;
    auto peticion = api_.buscarSeries(texto);
    auto halladas = co_await intentar(peticion);
    if (halladas) {
        resultados = std::move(*halladas);
        // Tells "nothing found" apart from "not searched yet", as both have an empty list.
        buscado = true;
    } else {
        avisarFallaAlmacen(halladas, QStringLiteral("No se pudo buscar: "));
    }
    cargando = false;
}

QCoro::Task<> SeriesController::escanearBusqueda(QWidget* context) {
    auto lectura = leerCodigo(context, QStringLiteral("Escanear serie"));
    const std::optional<QString> codigo = co_await std::move(lectura);
    if (!codigo) co_return;
    busqueda = codigo->trimmed().toUpper();
    co_await buscar();
}

// The arguments are taken by value so that the coroutine keeps its own copies while it waits for
// the reply.
QCoro::Task<> SeriesController::cambiarEstado(SerieArticulo serie, QString estado) {
    auto peticion = api_.actualizarSerie(serie.idSerie, estado);
    const auto nueva = co_await intentar(peticion);
    if (!nueva) {
        avisarFallaAlmacen(nueva, QStringLiteral("No se pudo actualizar: "));
        co_return;
    }
    // The list is read after the wait and matched by idSerie, not by row, so a search finished
    // meanwhile is not overwritten. Assigning the edited copy back is what notifies the observers.
    QList<SerieArticulo> lista = resultados.value();
    for (SerieArticulo& s : lista) {
        if (s.idSerie == serie.idSerie) {
            s = *nueva;
            break;
        }
    }
    resultados = std::move(lista);
}

QCoro::Task<> SeriesController::elegirArticulo(QWidget* context) {
    auto pregunta = elegir(context, QStringLiteral("Artículo con serie"));
    const std::optional<ArticuloListaItem> elegido = co_await std::move(pregunta);
    if (!elegido) co_return;
    articulo = *elegido;
}

QCoro::Task<> SeriesController::escanearASerie(QWidget* context) {
    auto lectura = leerCodigo(context, QStringLiteral("Escanear serie"));
    const std::optional<QString> codigo = co_await std::move(lectura);
    if (!codigo) co_return;
    const QString nuevo = codigo->trimmed().toUpper();
    // Read after the scan, so text typed meanwhile is kept. Trimming avoids an empty line: "A1"
    // and a newline, plus a scanned b2, become A1 and B2 on two lines.
    const QString previo = series.value().trimmed();
    series = previo.isEmpty() ? nuevo : previo + u'\n' + nuevo;
}

QCoro::Task<> SeriesController::registrar() {
    const std::optional<ArticuloListaItem> a = articulo.value();
    const QStringList lista = partirSeries(series.value());
    if (!a || lista.isEmpty()) {
        AppSnackbar::validacion(QStringLiteral("Elige el artículo y captura al menos una serie."));
        co_return;
    }
    const auto mesesGarantia = meses_();
    if (!mesesGarantia) {
        AppSnackbar::validacion(QStringLiteral(u"Escribe un número válido"));
        co_return;
    }
    cargando = true;
    bool ok = false;
    // An empty field fails to convert and becomes nullopt, which sends the registration without an
    // entry number; "25" sends 25.
    const qint64 numeroIngreso = ingreso.value().trimmed().toLongLong(&ok);
    const std::optional<qint64> idIngreso = ok ? std::optional<qint64>(numeroIngreso) : std::nullopt;
    // Las mismas series del mismo artículo, reintentadas, llevan la misma clave.
    const QString clave = clavesAlta_.clave(QStringLiteral("series-alta"), QString::number(a->idArticulo),
                                            QString::number(a->idArticulo) + u'|' + lista.join(u'|'));
    // For article 7 with series A1 and B2 the key is asked for with the text "7|A1|B2". The series
    // are already normalised, so retyping them in lower case or with extra spaces gives the same
    // text.
    auto peticion =
        clavesAlta_.esperar(clave, api_.registrarSeries(a->idArticulo, lista, idIngreso, *mesesGarantia,
                                                        nota.value().trimmed(), clave));
    const auto hecho = co_await intentar(peticion);
    if (hecho) {
        QString m = QStringLiteral("Registradas ") + QString::number(hecho->agregadas.size());
        if (!hecho->repetidas.isEmpty()) m += QStringLiteral("; ya existían: ") + hecho->repetidas.join(QStringLiteral(", "));
        mensaje = m;
        series = QString();
        AppSnackbar::exito(m, QStringLiteral("Series"));
    } else {
        avisarFallaAlmacen(hecho, QStringLiteral("No se pudieron registrar: "));
    }
    cargando = false;
}

// Unlike registrar(), this needs a folio, and it sends no entry number, note or key.
QCoro::Task<> SeriesController::vender() {
    const std::optional<ArticuloListaItem> a = articulo.value();
    const QStringList lista = partirSeries(series.value());
    const QString f = folio.value().trimmed();
    if (!a || lista.isEmpty() || f.isEmpty()) {
        AppSnackbar::validacion(QStringLiteral("Elige artículo, escribe el folio y las series."));
        co_return;
    }
    const auto mesesGarantia = meses_();
    if (!mesesGarantia) {
        AppSnackbar::validacion(QStringLiteral(u"Escribe un número válido"));
        co_return;
    }
    cargando = true;
    auto peticion = api_.venderSeries(a->idArticulo, f, lista, *mesesGarantia);
    const auto hecho = co_await intentar(peticion);
    if (hecho) {
        // The count is that of the series sent: three of them and folio F-10 give "3 serie(s)
        // ligadas a la venta F-10".
        const QString m = QString::number(lista.size()) + QStringLiteral(" serie(s) ligadas a la venta ") + f;
        mensaje = m;
        series = QString();
        AppSnackbar::exito(m, QStringLiteral("Series"));
    } else {
        avisarFallaAlmacen(hecho, QStringLiteral("No se pudieron ligar: "));
    }
    cargando = false;
}

void SeriesController::regresar() {
    AppNav::popRouteOrFallback({QVariant(), QStringLiteral("/menu-almacen"), false});
}

} // namespace nuvra
