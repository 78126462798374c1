#include "modulos/deudas/services/pdf_relacion_cxp_service.h"

#include "core/formato/formato_moneda.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "marco/reloj.h"
#include "modulos/ahorros/services/marco_pdf_ahorro.h"

#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

QString tipoPdfCxp(TipoTitularCxp tipo) {
    return tipo == TipoTitularCxp::proveedor ? QStringLiteral("Proveedor") : QStringLiteral("Otro");
}

QString leyendaOrigenPdfCxp(const QString& origen) {
    if (origen == QStringLiteral("ABONO")) return QStringLiteral("Abono");
    if (origen == QStringLiteral("PAGO")) return QStringLiteral("Pago");
    if (origen == QStringLiteral("INGRESO_CREDITO")) return QStringLiteral(u"Compra a crédito");
    if (origen == QStringLiteral("AJUSTE")) return QStringLiteral("Ajuste");
    return {};
}

TablaPdfAhorro tablaRelacionCxp(const QList<TitularCxp>& titulares, double total) {
    TablaPdfAhorro t;
    t.columnas = {{32, Qt::AlignLeft}, {11, Qt::AlignLeft}, {15, Qt::AlignLeft}, {14, Qt::AlignRight}};
    t.titulos = {QStringLiteral("TITULAR"), QStringLiteral("TIPO"), QStringLiteral("VENCE"),
                 QStringLiteral("SALDO")};
    for (const TitularCxp& h : titulares) {
        QString vence = QStringLiteral(u"—");
        if (h.proximoVencimiento) {
            vence = *h.proximoVencimiento;
            if (h.estadoVencimiento == EstadoVencimientoCxp::vencida) vence += QStringLiteral(" (vencida)");
        }
        t.filas << QStringList{h.nombre, tipoPdfCxp(h.tipo), vence, formatoMoneda(h.saldo)};
    }
    t.cierre = {QStringLiteral("TOTAL"), QString(), QString(), formatoMoneda(total)};
    return t;
}

TablaPdfAhorro tablaGrupoCxp(const GrupoCxp& g) {
    TablaPdfAhorro t;
    t.columnas = {{13, Qt::AlignLeft}, {40, Qt::AlignLeft}, {14, Qt::AlignRight}};
    t.titulos = {QStringLiteral("FECHA"), QStringLiteral("CONCEPTO"), QStringLiteral("MONTO")};
    for (const RenglonCxp& r : g.renglones) {
        t.filas << QStringList{fechaRenglonPdfAhorro(r.creadoEn),
                               conceptoPdfAhorro(r.concepto, r.textoCaptura, leyendaOrigenPdfCxp(r.origen)),
                               montoPdfAhorro(r.monto)};
    }
    t.cierre = {QString(), QStringLiteral("SUBTOTAL"), montoPdfAhorro(g.total)};
    return t;
}

} // namespace

QString PdfRelacionCxpService::nombreRelacion() {
    return QStringLiteral("relacion_deudas_por_pagar_") + stampPdfAhorro(ahora()) + QStringLiteral(".pdf");
}

QString PdfRelacionCxpService::nombreEstadoCuenta(const CintaCxp& cinta) {
    return QStringLiteral("estado_cuenta_deuda_") + TipoTitularCxpApi::ruta(cinta.tipo) + QLatin1Char('_') +
           QString::number(cinta.idTitular) + QLatin1Char('_') + stampPdfAhorro(ahora()) +
           QStringLiteral(".pdf");
}

QCoro::Task<QByteArray> PdfRelacionCxpService::relacionBytes(QList<TitularCxp> titulares) const {
    auto encabezado = paginaEmpresaPdfAhorro();
    PaginaPdfAhorro p = co_await std::move(encabezado);
    QList<TitularCxp> conSaldo;
    for (const TitularCxp& h : titulares)
        if (h.saldo > 0.009) conSaldo << h;
    std::stable_sort(conSaldo.begin(), conSaldo.end(),
                     [](const TitularCxp& a, const TitularCxp& b) { return a.saldo > b.saldo; });
    double total = 0;
    for (const TitularCxp& h : conSaldo)
        total += h.saldo;
    p.tituloDocumento = QStringLiteral(u"Relación de deudas por pagar");
    p.tituloPagina = QStringLiteral("Deudas por pagar");
    p.meta = {{QStringLiteral("Emitido"), formatoFechaDocumentoPdf(p.emitido)},
              {QStringLiteral("Titulares"), QString::number(conSaldo.size())},
              {QStringLiteral("Total"), formatoMoneda(total)}};
    ContenidoPdfAhorro contenido;
    const QString titulo = QStringLiteral(u"A QUIÉN LE DEBO");
    if (conSaldo.isEmpty()) {
        contenido.seccionTexto(true, titulo, QStringLiteral("No hay deudas pendientes."));
    } else {
        contenido.seccionTabla(true, titulo, tablaRelacionCxp(conSaldo, total));
    }
    auto pagina = paginaPdfAhorro(std::move(p), std::move(contenido));
    co_return co_await std::move(pagina);
}

QCoro::Task<QByteArray> PdfRelacionCxpService::estadoCuentaBytes(CintaCxp cinta) const {
    auto encabezado = paginaEmpresaPdfAhorro();
    PaginaPdfAhorro p = co_await std::move(encabezado);
    p.tituloDocumento = QStringLiteral("Estado de cuenta ") + cinta.nombre;
    p.tituloPagina = QStringLiteral("Estado de cuenta (deuda)");
    ContenidoPdfAhorro contenido;
    if (std::abs(cinta.saldoSinDetalle) > 0.009) {
        contenido.texto(QStringLiteral("Saldo anterior sin detalle: ") +
                        formatoMoneda(cinta.saldoSinDetalle));
        contenido.espacio(8);
    }
    for (const GrupoCxp& g : cinta.grupos) {
        QString titulo = g.nombreGrupo.toUpper();
        if (g.fechaVencimiento) titulo += QStringLiteral(u"  ·  VENCE ") + *g.fechaVencimiento;
        if (g.renglones.isEmpty()) {
            contenido.seccionTexto(false, titulo, QStringLiteral("Sin renglones."));
        } else {
            contenido.seccionTabla(false, titulo, tablaGrupoCxp(g));
        }
        contenido.espacio(8);
    }
    if (cinta.grupos.isEmpty()) contenido.texto(QStringLiteral("Sin movimientos registrados en la cinta."));
    p.meta = {{QStringLiteral("Titular"), cinta.nombre},
              {QStringLiteral("Tipo"), tipoPdfCxp(cinta.tipo)},
              {QStringLiteral("Emitido"), formatoFechaDocumentoPdf(p.emitido)},
              {QStringLiteral("Saldo"), formatoMoneda(cinta.saldo)}};
    auto pagina = paginaPdfAhorro(std::move(p), std::move(contenido));
    co_return co_await std::move(pagina);
}

QCoro::Task<> PdfRelacionCxpService::relacionYAbrir(QList<TitularCxp> titulares) const {
    const PdfRelacionCxpService* yo = this;
    std::function<QCoro::Task<QByteArray>()> generar = [yo, titulares]() {
        return yo->relacionBytes(titulares);
    };
    auto apertura = abrirPdfAhorro(std::move(generar), nombreRelacion());
    co_await std::move(apertura);
}

QCoro::Task<> PdfRelacionCxpService::estadoCuentaYAbrir(CintaCxp cinta) const {
    const PdfRelacionCxpService* yo = this;
    std::function<QCoro::Task<QByteArray>()> generar = [yo, cinta]() { return yo->estadoCuentaBytes(cinta); };
    auto apertura = abrirPdfAhorro(std::move(generar), nombreEstadoCuenta(cinta));
    co_await std::move(apertura);
}

} // namespace nuvra
