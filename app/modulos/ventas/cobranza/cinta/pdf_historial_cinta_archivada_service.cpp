/*
 * Builds a PDF of one client's tape movements and sale payments, writes it to a temporary file and
 * opens it. Control runs from generarYAbrir through the loading overlay to escribirYAbrir_, which
 * awaits generarPdfBytes for the bytes, saves them and hands the path to the viewer.
 * generarPdfBytes sorts and totals the input, then turns each list into a TablaHistorialCinta that
 * is cut into chunks and appended to the page body. The sign of monto tells a charge (zero or
 * more) from a payment (negative). The state kept between calls is ultimoArchivo_.
 */
#include "modulos/ventas/cobranza/cinta/pdf_historial_cinta_archivada_service.h"

#include "core/formato/formato_moneda.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/pdf_estilo_corporativo.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/pdf/tabla_corporativa_pdf.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/ui/abrir_archivo_guardado.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/registro.h"
#include "marco/reloj.h"

#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace nuvra {

namespace {

// Five millimetres in PDF points: 5 * 72 / 25.4 is about 14.17. The four sides of the page use it.
constexpr qreal kMargenHistorialCinta = 5 * 72 / 25.4;
// Una tabla larga se parte en tramos de este tamaño: un tramo que no cabe en lo que queda
// de la página pasa entero a la siguiente.
constexpr int kRenglonesTramoHistorialCinta = 28;

// Sums of doubles carry small binary errors, so totals pass through here before they are printed.
// Halves round away from zero: 0.125 gives 0.13 and -0.125 gives -0.13.
double centavosHistorialCinta(double v) {
    return std::round(v * 100) / 100;
}

// An empty optional and an invalid date both give 0, so the sorts below always compare plain
// numbers. In ascending order, undated rows come before those dated after 1970.
qint64 msFechaHistorialCinta(const std::optional<QDateTime>& f) {
    // Sin fecha cuenta como el 1 de enero de 1970.
    return f && f->isValid() ? f->toMSecsSinceEpoch() : 0;
}

// The concept falls back to the captured text when it is empty or only spaces. If both are blank
// the cell is left empty.
QString conceptoHistorialCinta(const MovimientoCintaArchivado& m) {
    const QString c = m.concepto.trimmed();
    return c.isEmpty() ? m.textoCaptura.trimmed() : c;
}

// The discount counts as paid: 100 of payment plus 20 of discount gives 120. The table and the
// total both call this, so the printed rows and the summary use the same amount.
double montoAbonoVentaHistorialCinta(const VentaAbonoHistorial& a) {
    return a.abono.montoAbono + a.abono.montoDescuento;
}

bool esAnuladoHistorialCinta(const VentaAbonoHistorial& a) {
    return a.abono.eliminado.toUpper() == u"S";
}

// Una tabla: sus títulos, las proporciones de sus columnas (en décimas), qué columnas son
// de dinero (a la derecha) y sus renglones ya escritos.
struct TablaHistorialCinta {
    // The lists run in parallel: titulos, flex, derecha and each entry of renglones need one
    // element per column, in the same order.
    QStringList titulos;
    QList<int> flex;
    QList<bool> derecha;
    QList<QStringList> renglones;
};

BloquePdf filaTablaHistorialCinta(const TablaHistorialCinta& t, const QStringList& textos, bool encabezado,
                                  int indice) {
    QList<ColumnaTablaCorporativaPdf> columnas;
    // flex sets the number of columns, and derecha is read at the same index, so a shorter derecha
    // would be read out of range.
    for (qsizetype i = 0; i < t.flex.size(); ++i)
        columnas.append({t.flex.at(i), t.derecha.at(i) ? Qt::AlignRight : Qt::AlignLeft});
    return encabezado ? filaTitulosTablaCorporativaPdf(columnas, textos, PaletaCorporativaPdf::naranja)
                      : filaRayadaTablaCorporativaPdf(columnas, textos, indice);
}

// Los tramos de la tabla, cada uno con su renglón de títulos; el primero va dentro de la
// sección con su barra, los demás con la misma sangría y los bordes de la sección.
QList<BloquePdf> tramosTablaHistorialCinta(const TablaHistorialCinta& t) {
    QList<BloquePdf> tramos;
    const qsizetype n = t.renglones.size();
    // With 60 rows the chunks start at 0, 28 and 56 and hold 28, 28 and 4 rows. The inicio == 0
    // test lets an empty table still yield one chunk with its titles, so the result is never empty
    // and callers may take its first or last element.
    for (qsizetype inicio = 0; inicio == 0 || inicio < n; inicio += kRenglonesTramoHistorialCinta) {
        QList<BloquePdf> filas{filaTablaHistorialCinta(t, t.titulos, true, 0)};
        // The row index runs over the whole table, not the chunk, so the second chunk passes 28
        // for its first row and the striping carries on from the one before.
        for (qsizetype i = inicio; i < std::min(n, inicio + kRenglonesTramoHistorialCinta); ++i)
            filas << filaTablaHistorialCinta(t, t.renglones.at(i), false, static_cast<int>(i));
        tramos << columnaPdf(filas, {.cruce = CrucePdf::estirar});
        if (n == 0) break;
    }
    return tramos;
}

// Each later chunk gets a box of its own, which makes it a separate block of the page body.
BloquePdf continuacionTablaHistorialCinta(BloquePdf tramo) {
    const BordePdf linea{0.6, PaletaCorporativaPdf::bordeClaro};
    OpcionesCajaPdf op;
    op.relleno = QMarginsF(6, 6, 6, 6);
    op.bordes = BordesPdf{linea, BordePdf{}, linea, linea};
    op.ancho = infinitoPdf;
    return cajaPdf(std::move(tramo), op);
}

// Una sección con barra sin acento que lleva una tabla y, debajo, lo que se pida.
void seccionTablaHistorialCinta(QList<BloquePdf>& cuerpo, const QString& titulo, const TablaHistorialCinta& t,
                                std::optional<BloquePdf> pie = std::nullopt) {
    QList<BloquePdf> tramos = tramosTablaHistorialCinta(t);
    // The footer is joined to the last chunk in one column, so a subtotal stays with the rows it
    // closes. The chunk is taken out and put back, which keeps the count the same; with a single
    // chunk the footer ends up inside the titled section.
    if (pie) {
        BloquePdf ultimo = columnaPdf({tramos.takeLast(), espacioVerticalPdf(4), *pie}, {.cruce = CrucePdf::estirar});
        tramos << ultimo;
    }
    // The first chunk alone carries the bar with the title; the loop adds the rest straight to the
    // body, in order.
    cuerpo << espacioVerticalPdf(10) << seccionConBarraCorporativoPdf(tramos.first(), false, titulo);
    for (qsizetype i = 1; i < tramos.size(); ++i)
        cuerpo << continuacionTablaHistorialCinta(tramos.at(i));
}

// Label and value share the width 3 to 1, so the value takes the right-hand quarter. The value
// style is copied from the label style once size and weight are set, and differs just in its
// alignment.
BloquePdf filaResumenHistorialCinta(const QString& etiqueta, const QString& valor, bool negrita = false) {
    EstiloTextoPdf izq;
    izq.fontSize = 8;
    izq.negrita = negrita;
    EstiloTextoPdf der = izq;
    der.textAlign = Qt::AlignRight;
    OpcionesCajaPdf op;
    op.relleno = QMarginsF(0, 1.5, 0, 1.5);
    return cajaPdf(filaPdf({flexiblePdf(textoCuerpoPdf(etiqueta, izq), 3), flexiblePdf(textoCuerpoPdf(valor, der), 1)}),
                   op);
}

// Each amount lands in one of two columns: -250 prints 250 under PAGO and leaves CARGO empty,
// while 0 prints under CARGO. The concept takes 40 of 75 parts, a little over half the width.
TablaHistorialCinta tablaSubgrupoHistorialCinta(const QList<MovimientoCintaArchivado>& lineas) {
    TablaHistorialCinta t{{QStringLiteral("FECHA"), QStringLiteral("CONCEPTO"), QStringLiteral("CARGO"),
                           QStringLiteral("PAGO")},
                          {11, 40, 12, 12},
                          {false, false, true, true},
                          {}};
    for (const auto& m : lineas)
        t.renglones << QStringList{formatoFechaDocumentoPdf(m.fecha), conceptoHistorialCinta(m),
                                   m.monto >= 0 ? formatoMoneda(m.monto) : QString(),
                                   m.monto < 0 ? formatoMoneda(std::fabs(m.monto)) : QString()};
    return t;
}

// generarPdfBytes passes just the negative movements, so fabs prints what was paid as a positive
// amount. The subgroup name is printed as it came, without the "Sin grupo" fallback that the
// blocks use.
TablaHistorialCinta tablaAbonosCintaHistorialCinta(const QList<MovimientoCintaArchivado>& pagos) {
    TablaHistorialCinta t{{QStringLiteral("FECHA"), QStringLiteral("SUBGRUPO"), QStringLiteral("CONCEPTO"),
                           QStringLiteral("MONTO")},
                          {11, 14, 32, 12},
                          {false, false, false, true},
                          {}};
    for (const auto& m : pagos)
        t.renglones << QStringList{formatoFechaDocumentoPdf(m.fecha), m.nombreGrupo, conceptoHistorialCinta(m),
                                   formatoMoneda(std::fabs(m.monto))};
    return t;
}

TablaHistorialCinta tablaAbonosHistorialCinta(const QList<VentaAbonoHistorial>& abonos) {
    TablaHistorialCinta t{{QStringLiteral("FECHA"), QStringLiteral("FOLIO"), QStringLiteral("TIPO"),
                           QStringLiteral(u"MÉTODO"), QStringLiteral("MONTO")},
                          {12, 14, 14, 14, 12},
                          {false, false, false, false, true},
                          {}};
    for (const auto& a : abonos) {
        // A blank type prints as "ABONO", and the cancelled mark is added after that, so a
        // cancelled payment with no type reads "ABONO (anulado)".
        QString tipo = a.abono.tipoMovimiento.trimmed();
        if (tipo.isEmpty()) tipo = QStringLiteral("ABONO");
        if (esAnuladoHistorialCinta(a)) tipo += QStringLiteral(" (anulado)");
        t.renglones << QStringList{formatoFechaDocumentoPdf(a.abono.fechaAbono), a.folio, tipo, a.abono.metodoPago,
                                   formatoMoneda(montoAbonoVentaHistorialCinta(a))};
    }
    return t;
}

// The result is both the title of a block and the key that matches payments without a subgroup to
// it, so both sides must go through this function or a stray space would split a group.
QString nombreBloqueHistorialCinta(const MovimientoCintaArchivado& primera) {
    const QString n = primera.nombreGrupo.trimmed();
    return n.isEmpty() ? QStringLiteral("Sin grupo") : n;
}

} // namespace

PdfHistorialCintaArchivadaService& PdfHistorialCintaArchivadaService::asegurar() {
    // Later calls find the instance created here, so callers share one service and its last path.
    auto& r = Registro::instancia();
    if (auto* s = r.buscarSiExiste<PdfHistorialCintaArchivadaService>()) return *s;
    return r.crear<PdfHistorialCintaArchivadaService>();
}

// The list comes by value, so sorting it leaves the caller's order alone. For rows with idCuenta 7
// "Renta", 0 "Renta", 0 "Luz" and 3 "Agua", the result is "Luz", then "Agua", then "Renta" with
// its archived row followed by the payment.
QList<GrupoHistorialCintaPdf>
PdfHistorialCintaArchivadaService::agruparHistorialCintaPorSubgrupo(QList<MovimientoCintaArchivado> lineas) {
    // Sorting by idCuenta first puts the rows of one subgroup side by side. The next loop depends
    // on it, since it opens a new block whenever the id changes.
    std::stable_sort(lineas.begin(), lineas.end(), [](const auto& a, const auto& b) {
        if (a.idCuenta != b.idCuenta) return a.idCuenta < b.idCuenta;
        if (a.orden != b.orden) return a.orden < b.orden;
        return a.idMovimiento < b.idMovimiento;
    });
    QList<GrupoHistorialCintaPdf> archivados;
    qint64 cuentaAbierta = 0;
    for (const auto& m : lineas) {
        if (m.idCuenta == 0) continue;
        if (archivados.isEmpty() || m.idCuenta != cuentaAbierta) {
            // The block takes its name from its first row; names on later rows with the same id
            // are not looked at.
            archivados.append({nombreBloqueHistorialCinta(m), {}});
            cuentaAbierta = m.idCuenta;
        }
        archivados.last().lineas.append(m);
    }
    // Los pagos sin subgrupo solo traen el nombre: van con los archivados de ese nombre.
    QList<GrupoHistorialCintaPdf> porNombre;
    // This needs a second pass because rows with id 0 sort ahead of positive ids, before the
    // archived blocks they may belong to exist.
    for (const auto& m : lineas) {
        if (m.idCuenta != 0) continue;
        const QString nombre = nombreBloqueHistorialCinta(m);
        auto mismoNombre = [&nombre](const GrupoHistorialCintaPdf& g) { return g.nombre == nombre; };
        // Archived blocks are searched first and the comparison is exact, capitals included. If
        // two archived blocks share a name, the payment goes to the one with the lower idCuenta.
        if (auto it = std::find_if(archivados.begin(), archivados.end(), mismoNombre); it != archivados.end())
            it->lineas.append(m);
        else if (auto jt = std::find_if(porNombre.begin(), porNombre.end(), mismoNombre); jt != porNombre.end())
            jt->lineas.append(m);
        else
            porNombre.append({nombre, {m}});
    }
    return porNombre + archivados;
}

// The arguments are taken by value because the coroutine suspends while it loads the logo and the
// theme, and its own copies stay alive across those waits.
QCoro::Task<QByteArray> PdfHistorialCintaArchivadaService::generarPdfBytes(QList<MovimientoCintaArchivado> lineas,
                                                                           QString nombreCliente,
                                                                           OpcionesHistorialCintaPdf opciones) {
    const std::optional<QImage> logo = co_await cargarLogoEmpresaMemoryImage();
    const DatosEmpresaPdf empresa = DatosEmpresaPdf::desdeSettings();
    const QDateTime emitido = ahora();
    const TemaPdf tema = co_await temaPdf();

    // Grouping works on its own copy, so lineas keeps the order it arrived in for the loops below.
    const QList<GrupoHistorialCintaPdf> bloques = agruparHistorialCintaPorSubgrupo(lineas);
    QList<MovimientoCintaArchivado> pagosCinta;
    for (const auto& m : lineas)
        if (m.monto < 0) pagosCinta << m;
    // Equal dates are settled by idMovimiento, so the same movements print in the same order
    // whatever order they came in.
    std::stable_sort(pagosCinta.begin(), pagosCinta.end(), [](const auto& a, const auto& b) {
        const qint64 fa = msFechaHistorialCinta(a.fecha);
        const qint64 fb = msFechaHistorialCinta(b.fecha);
        return fa != fb ? fa < fb : a.idMovimiento < b.idMovimiento;
    });
    QList<VentaAbonoHistorial> abonos = opciones.abonosVentas;
    // Payments with equal dates keep the order in which they were received.
    std::stable_sort(abonos.begin(), abonos.end(), [](const auto& a, const auto& b) {
        return msFechaHistorialCinta(a.abono.fechaAbono) < msFechaHistorialCinta(b.abono.fechaAbono);
    });

    double cargos = 0;
    double pagos = 0;
    for (const auto& m : lineas) {
        if (m.monto >= 0)
            cargos += m.monto;
        else
            pagos += std::fabs(m.monto);
    }
    // Rounding happens once, after the sum, so the error of each addition does not build up in the
    // total.
    cargos = centavosHistorialCinta(cargos);
    pagos = centavosHistorialCinta(pagos);
    double abonosVentas = 0;
    // Cancelled payments stay in the table with their mark but add nothing here: payments of 100
    // and 50, with the 50 cancelled, give 100.
    for (const auto& a : abonos)
        if (!esAnuladoHistorialCinta(a)) abonosVentas += montoAbonoVentaHistorialCinta(a);
    abonosVentas = centavosHistorialCinta(abonosVentas);
    const double totalAbonos = centavosHistorialCinta(pagos + abonosVentas);

    QString periodo = QStringLiteral("Sin filtro de fechas");
    // The period is printed when both ends are set. Midnight is added because the formatter
    // receives a date with time.
    if (opciones.fechaDesde && opciones.fechaHasta)
        periodo = formatoFechaDocumentoPdf(QDateTime(*opciones.fechaDesde, QTime(0, 0))) + QStringLiteral(u" — ") +
                  formatoFechaDocumentoPdf(QDateTime(*opciones.fechaHasta, QTime(0, 0)));
    // Counts the movements and the sale payments listed, cancelled ones included.
    const QString renglones = QString::number(lineas.size() + abonos.size());

    SeccionPdf s;
    s.formato = QSizeF(612, 792);
    s.margenes = QMarginsF(kMargenHistorialCinta, kMargenHistorialCinta, kMargenHistorialCinta, kMargenHistorialCinta);
    const QString pie = empresa.nombre.toUpper() + QStringLiteral(u"  ·  Historial pagos / Cinta");
    // The section keeps this function and calls it with the page context, so it holds its own copy
    // of the footer text.
    s.pie = [pie](const ContextoPaginaPdf& p) { return piePaginaCorporativoPdf(p, pie); };

    s.cuerpo << encabezadoCorporativoPdf(empresa, renglones, logo,
                                         {{QStringLiteral("Documento"), QStringLiteral("HISTORIAL PAGOS")},
                                          {QStringLiteral("Emitido"), formatoFechaDocumentoPdf(emitido)},
                                          {QStringLiteral("Periodo"), periodo},
                                          {QStringLiteral("Renglones"), renglones}});
    EstiloTextoPdf estiloCliente;
    estiloCliente.fontSize = 11;
    estiloCliente.negrita = true;
    s.cuerpo << espacioVerticalPdf(10)
             << seccionConBarraCorporativoPdf(textoCuerpoPdf(nombreCliente, estiloCliente), false,
                                              QStringLiteral("CLIENTE"));
    const BloquePdf resumen = columnaPdf(
        {filaResumenHistorialCinta(QStringLiteral("Cargos Cinta"), formatoMoneda(cargos)),
         filaResumenHistorialCinta(QStringLiteral("Abonos / liquidaciones Cinta"), formatoMoneda(pagos)),
         filaResumenHistorialCinta(QStringLiteral("Abonos a ventas / notas"), formatoMoneda(abonosVentas)),
         reglaPdf(0.5, PaletaCorporativaPdf::bordeClaro, 4),
         filaResumenHistorialCinta(QStringLiteral("Total abonos"), formatoMoneda(totalAbonos), true)},
        {.cruce = CrucePdf::estirar});
    s.cuerpo << espacioVerticalPdf(10)
             << seccionConBarraCorporativoPdf(resumen, false, QStringLiteral("RESUMEN DEL PERIODO"));

    // A tape payment appears in this table and again in its subgroup block further down. The
    // summary still counts it once, because its totals are added from lineas and not from the
    // tables. Empty lists draw no section.
    if (!pagosCinta.isEmpty())
        seccionTablaHistorialCinta(s.cuerpo, QStringLiteral("ABONOS Y LIQUIDACIONES (CINTA)"),
                                   tablaAbonosCintaHistorialCinta(pagosCinta));
    if (!abonos.isEmpty())
        seccionTablaHistorialCinta(s.cuerpo, QStringLiteral("ABONOS A VENTAS / NOTAS"),
                                   tablaAbonosHistorialCinta(abonos));
    for (const auto& b : bloques) {
        // The subtotal is signed: charges of 500 and payments of 200 give 300, and a block holding
        // just payments comes out negative.
        double suma = 0;
        for (const auto& m : b.lineas)
            suma += m.monto;
        EstiloTextoPdf e;
        e.fontSize = 9;
        e.negrita = true;
        e.textAlign = Qt::AlignRight;
        BloquePdf subtotal = textoCuerpoPdf(QStringLiteral("Subtotal ") + b.nombre + QStringLiteral(": ") +
                                                formatoMoneda(centavosHistorialCinta(suma)),
                                            e);
        seccionTablaHistorialCinta(s.cuerpo, b.nombre.toUpper(), tablaSubgrupoHistorialCinta(b.lineas),
                                   std::move(subtotal));
    }

    DocumentoPdf documento(tema);
    documento.agregarSeccion(std::move(s));
    co_return documento.generar(QStringLiteral(u"Historial Cinta · ") + nombreCliente, empresa.nombre);
}

QCoro::Task<> PdfHistorialCintaArchivadaService::generarYAbrir(qint64 idCliente, QList<MovimientoCintaArchivado> lineas,
                                                               QString nombreCliente,
                                                               OpcionesHistorialCintaPdf opciones) {
    // This check comes before the overlay, so an empty request shows no loading notice.
    if (lineas.isEmpty() && opciones.abonosVentas.isEmpty()) co_return;
    // La capa de progreso llama a la corrutina miembro, ligada al servicio.
    auto tarea = [this, idCliente, lineas, nombreCliente, opciones] {
        return escribirYAbrir_(idCliente, lineas, nombreCliente, opciones);
    };
    auto conOverlay = conOverlayCargaSimple(tarea, QStringLiteral(u"Generando historial PDF…"));
    co_await std::move(conOverlay);
}

QCoro::Task<> PdfHistorialCintaArchivadaService::escribirYAbrir_(qint64 idCliente,
                                                                 QList<MovimientoCintaArchivado> lineas,
                                                                 QString nombreCliente,
                                                                 OpcionesHistorialCintaPdf opciones) {
    auto generacion = generarPdfBytes(lineas, nombreCliente, opciones);
    const QByteArray bytes = co_await std::move(generacion);
    // The client id and the current milliseconds go into the name, so documents made at different
    // moments get different files.
    const QString nombre =
        QStringLiteral("historial_cinta_%1_%2.pdf").arg(idCliente).arg(Reloj::actual().ahoraMs());
    const QString ruta = escribirBytesTemp(bytes, nombre);
    // The path is stored before the viewer is called, so it is already available if opening fails.
    ultimoArchivo_ = ruta;
    auto apertura = abrirArchivoGuardado(ruta, QStringLiteral("application/pdf"));
    co_await std::move(apertura);
}

} // namespace nuvra
