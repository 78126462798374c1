/*
 * Builds two savings PDFs: a list of accounts with their balances and the statement of a single
 * account. The two Abrir methods wrap the matching Bytes method in a function and hand it with a
 * file name to abrirPdfAhorro. The Bytes methods wait for the company page, fill in its titles and
 * header data, add sections to a ContenidoPdfAhorro and pass both to paginaPdfAhorro. Page and
 * content are moved in that last call, so everything must be set before it.
 */
#include "modulos/ahorros/services/pdf_estado_ahorro_service.h"

#include "core/formato/formato_decimal.h"
#include "core/formato/formato_moneda.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "marco/reloj.h"
#include "modulos/ahorros/services/marco_pdf_ahorro.h"

#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

QString leyendaFuentePdfAhorro(const std::optional<QString>& fuente) {
    return fuente ? etiquetaFuenteAhorro(*fuente) : QString();
}

// The total comes from the caller, so the closing row shows the same figure as the header data.
// Rows and closing carry one cell per column, which is why the empty goal cell is still written.
TablaPdfAhorro tablaRelacionAhorro(const QList<CuentaAhorro>& cuentas, double total) {
    TablaPdfAhorro t;
    t.columnas = {{30, Qt::AlignLeft}, {24, Qt::AlignLeft}, {14, Qt::AlignRight}};
    t.titulos = {QStringLiteral("AHORRO"), QStringLiteral("META"), QStringLiteral("SALDO")};
    for (const CuentaAhorro& c : cuentas) {
        t.filas << QStringList{c.nombre + (c.privada ? QStringLiteral(" (privado)") : QString()),
                               textoMetaPdfAhorro(c).value_or(QStringLiteral(u"—")), formatoMoneda(c.saldo)};
    }
    t.cierre = {QStringLiteral("TOTAL"), QString(), formatoMoneda(total)};
    return t;
}

TablaPdfAhorro tablaGrupoAhorro(const GrupoAhorro& g) {
    TablaPdfAhorro t;
    t.columnas = {{13, Qt::AlignLeft}, {34, Qt::AlignLeft}, {11, Qt::AlignLeft}, {14, Qt::AlignRight}};
    t.titulos = {QStringLiteral("FECHA"), QStringLiteral("CONCEPTO"), QStringLiteral("FUENTE"),
                 QStringLiteral("MONTO")};
    for (const RenglonAhorro& r : g.renglones) {
        t.filas << QStringList{fechaRenglonPdfAhorro(r.creadoEn),
                               conceptoPdfAhorro(r.concepto, r.textoCaptura, r.etiquetaOrigen()),
                               leyendaFuentePdfAhorro(r.fuente), montoPdfAhorro(r.monto)};
    }
    // The subtotal is the one that came with the group; it is not added up again from the rows.
    t.cierre = {QString(), QStringLiteral("SUBTOTAL"), QString(), montoPdfAhorro(g.total)};
    return t;
}

} // namespace

// A missing, zero or negative goal gives nothing, and estadoBytes then leaves out its "Meta" line
// while the list prints a dash.
std::optional<QString> textoMetaPdfAhorro(const CuentaAhorro& c) {
    if (!c.metaMonto || *c.metaMonto <= 0) return std::nullopt;
    const QString para = c.metaFecha ? QStringLiteral(" para ") + *c.metaFecha : QString();
    if (c.metaAlcanzada())
        return QStringLiteral("Cumplida (") + formatoMoneda(*c.metaMonto) + para + QLatin1Char(')');
    // Keeps the printed progress between 0 and 100: no value gives 0%, -15 gives 0%, and 130 on an
    // account that metaAlcanzada does not count as reached gives 100%.
    const double avance = std::clamp(c.avanceMeta.value_or(0.0), 0.0, 100.0);
    return formatoMoneda(*c.metaMonto) + para + QStringLiteral(u" · ") + textoFijoRedondeado(avance, 0) +
           QLatin1Char('%');
}

QString PdfEstadoAhorroService::nombreRelacion() {
    return QStringLiteral("relacion_ahorros_") + stampPdfAhorro(ahora()) + QStringLiteral(".pdf");
}

// Account 7 on 5 March 2026 gives "estado_ahorro_7_20260305.pdf"; a second statement that day gets
// the same name.
QString PdfEstadoAhorroService::nombreEstado(const CintaAhorro& cinta) {
    return QStringLiteral("estado_ahorro_") + QString::number(cinta.cuenta.idAhorro) + QLatin1Char('_') +
           stampPdfAhorro(ahora()) + QStringLiteral(".pdf");
}

QCoro::Task<QByteArray> PdfEstadoAhorroService::relacionBytes(QList<CuentaAhorro> cuentas) const {
    auto encabezado = paginaEmpresaPdfAhorro();
    PaginaPdfAhorro p = co_await std::move(encabezado);
    // Largest balance first, and accounts with equal balances keep the order they arrived in. The
    // list was taken by value, so the caller's own order is untouched.
    std::stable_sort(cuentas.begin(), cuentas.end(),
                     [](const CuentaAhorro& a, const CuentaAhorro& b) { return a.saldo > b.saldo; });
    double total = 0;
    for (const CuentaAhorro& c : cuentas)
        total += c.saldo;
    p.tituloDocumento = QStringLiteral(u"Relación de ahorros");
    p.tituloPagina = QStringLiteral("Ahorros");
    p.meta = {{QStringLiteral("Emitido"), formatoFechaDocumentoPdf(p.emitido)},
              {QStringLiteral("Cuentas"), QString::number(cuentas.size())},
              {QStringLiteral("Total"), formatoMoneda(total)}};
    ContenidoPdfAhorro contenido;
    const QString titulo = QStringLiteral("LO QUE TENGO AHORRADO");
    if (cuentas.isEmpty()) {
        contenido.seccionTexto(true, titulo, QStringLiteral("No hay ahorros."));
    } else {
        contenido.seccionTabla(true, titulo, tablaRelacionAhorro(cuentas, total));
    }
    auto pagina = paginaPdfAhorro(std::move(p), std::move(contenido));
    co_return co_await std::move(pagina);
}

QCoro::Task<QByteArray> PdfEstadoAhorroService::estadoBytes(CintaAhorro cinta) const {
    auto encabezado = paginaEmpresaPdfAhorro();
    PaginaPdfAhorro p = co_await std::move(encabezado);
    // This reference stays valid across the waits because cinta is a by-value parameter, kept in
    // the coroutine's own frame.
    const CuentaAhorro& c = cinta.cuenta;
    p.tituloDocumento = QStringLiteral("Estado de ahorro ") + c.nombre;
    p.tituloPagina = QStringLiteral("Estado de ahorro");
    ContenidoPdfAhorro contenido;
    for (const GrupoAhorro& g : cinta.grupos) {
        if (g.renglones.isEmpty()) {
            contenido.seccionTexto(false, g.nombreGrupo.toUpper(), QStringLiteral("Sin renglones."));
        } else {
            contenido.seccionTabla(false, g.nombreGrupo.toUpper(), tablaGrupoAhorro(g));
        }
        contenido.espacio(8);
    }
    // Covers a statement with no groups at all; a group that exists but has no rows got its own
    // text in the loop.
    if (cinta.grupos.isEmpty()) contenido.texto(QStringLiteral("Sin movimientos registrados en la cinta."));
    p.meta = {{QStringLiteral("Ahorro"), c.nombre},
              {QStringLiteral("Emitido"), formatoFechaDocumentoPdf(p.emitido)},
              {QStringLiteral("Saldo"), formatoMoneda(c.saldo)}};
    if (const auto meta = textoMetaPdfAhorro(c)) p.meta << LineaMetaPdf{QStringLiteral("Meta"), *meta};
    auto pagina = paginaPdfAhorro(std::move(p), std::move(contenido));
    co_return co_await std::move(pagina);
}

QCoro::Task<> PdfEstadoAhorroService::relacionYAbrir(QList<CuentaAhorro> cuentas) const {
    const PdfEstadoAhorroService* yo = this;
    // The function copies the list but holds the service by pointer, so the service must outlive
    // the task. relacionBytes takes its own copy, so a running task does not lean on the
    // function's captures.
    std::function<QCoro::Task<QByteArray>()> generar = [yo, cuentas]() { return yo->relacionBytes(cuentas); };
    auto apertura = abrirPdfAhorro(std::move(generar), nombreRelacion());
    co_await std::move(apertura);
}

QCoro::Task<> PdfEstadoAhorroService::estadoYAbrir(CintaAhorro cinta) const {
    const PdfEstadoAhorroService* yo = this;
    std::function<QCoro::Task<QByteArray>()> generar = [yo, cinta]() { return yo->estadoBytes(cinta); };
    // cinta was copied into the function above, not moved, so it can still supply the account
    // number for the name.
    auto apertura = abrirPdfAhorro(std::move(generar), nombreEstado(cinta));
    co_await std::move(apertura);
}

} // namespace nuvra
