/*
 * Checks how a row of the sales history is drawn and what its menu offers: card background, text
 * and badge colours, the composed texts, the menu entries and the messages that block an action.
 * The rows come from documentoTarjeta(), which timbrada() can turn into a stamped invoice, and go
 * straight into functions that return a value, so no server or window takes part. Most checks come
 * as a pair of slots, where the one ending in _data supplies the rows that the other runs through.
 * The tests share no state and can run in any order.
 */
#include "apoyo/prueba.h"
#include "core/theme/contraste.h"
#include "modulos/ventas/historial_ventas/historial_ventas_menu_visibilidad.h"
#include "modulos/ventas/historial_ventas/tarjeta_historial.h"

#include <QHash>
#include <QTest>

using namespace nuvra;

namespace {

// The pending balance follows from cobro: exactly "PENDIENTE" leaves the full 100 owed and any
// other text leaves 0. The comparison is case sensitive, so a row meant to carry a debt must spell
// the word in capitals.
VentaDocumentoResumen documentoTarjeta(const QString& tipo, const QString& estado, const QString& forma,
                                       const QString& cobro) {
    VentaDocumentoResumen r;
    r.idVenta = 7;
    r.folio = QStringLiteral("V-7");
    r.tipoDocumento = tipo;
    r.estadoDocumento = estado;
    r.formaPago = forma;
    r.estadoCobro = cobro;
    r.total = 100;
    r.saldoPendiente = cobro == u"PENDIENTE" ? 100 : 0;
    return r;
}

// Takes the row by value and returns the changed copy, so the caller's row stays unstamped and
// both can be compared in one test. Series A and folio 15 are what later shows up as "A-15".
VentaDocumentoResumen timbrada(VentaDocumentoResumen r) {
    r.estadoFactura = QStringLiteral("TIMBRADA");
    r.uuidCfdi = QStringLiteral("UUID-1");
    r.serieFactura = QStringLiteral("A");
    r.folioCfdi = 15;
    return r;
}

// Reduces the menu to its values in the order given. Comparing the result with a list therefore
// checks the order of the entries as well as which ones are present.
QStringList valores(const QList<EntradaMenuHistorial>& m) {
    QStringList v;
    for (const auto& e : m)
        v << e.valor;
    return v;
}

} // namespace

// Qt Test runs the private slots as tests and feeds colorDeFondo() from colorDeFondo_data(),
// pairing them by name, so both names must change together. Because Q_OBJECT sits in a .cpp file,
// the .moc include at the end is needed for the class to link.
class PruebaTarjetaHistorial : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The values streamed into a row must follow the order and the types of these columns, since
    // Qt Test checks them when the test runs and not when it compiles. The row names say which
    // rule wins when several could apply.
    void colorDeFondo_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("cobro");
        QTest::addColumn<QString>("factura");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<bool>("union_");
        QTest::addColumn<bool>("cfdi");
        QTest::addColumn<quint32>("esperado");
        const ColoresTarjetaHistorial c;
        // Four conditions hold at once here: cancelled document, cancelled invoice, joined, and
        // CFDI files present. The cancelled invoice decides the colour, which fixes it as the
        // first rule to be tried.
        QTest::newRow("factura cancelada gana a la unión") << "COTIZACION" << "CANCELADA" << "" << "CANCELADA"
                                                           << "CONTADO" << true << true << c.facturaCancelada;
        // This row and the next differ in the union flag alone. With it a cancelled quotation
        // takes the joined colour, without it the cancelled one, so the union has to be tested
        // before the cancellation.
        QTest::newRow("cancelada unida") << "COTIZACION" << "CANCELADA" << "" << "" << "CONTADO" << true << false
                                         << c.unida;
        QTest::newRow("cancelada sin unión") << "COTIZACION" << "CANCELADA" << "" << "" << "CONTADO" << false
                                             << false << c.cancelada;
        // The document is CERRADA and not cancelled, yet a cancelled collection is enough to paint
        // the card as cancelled.
        QTest::newRow("cobro cancelado en cerrada") << "VENTA" << "CERRADA" << "CANCELADO" << "" << "CONTADO"
                                                    << false << false << c.cancelada;
        // The document type is decided before the payment: CINTA with credit pending takes the
        // quotation colour and not the credit one.
        QTest::newRow("cinta") << "CINTA" << "ABIERTA" << "PENDIENTE" << "" << "CREDITO" << false << false
                               << c.cotizacion;
        // Credit that is already paid looks like a cash sale. The credit colour in the next row
        // needs the collection to be pending.
        QTest::newRow("crédito pagado") << "VENTA" << "CERRADA" << "PAGADO" << "" << "CREDITO" << false << false
                                        << c.ventaContado;
        QTest::newRow("crédito pendiente") << "VENTA" << "ABIERTA" << "PENDIENTE" << "" << "CREDITO" << false
                                           << false << c.ventaCredito;
        // Same sale as the row above plus a stamped invoice. The invoiced colour replaces the
        // credit colour although the cfdi flag is false, so the invoice state alone is sufficient.
        QTest::newRow("crédito timbrado") << "VENTA" << "ABIERTA" << "PENDIENTE" << "TIMBRADA" << "CREDITO" << false
                                          << false << c.ventaFacturada;
        // Spaces and lower case come on different fields on purpose: " venta", "cerrada ",
        // "timbrada ". Without trimming and case folding of these texts the row would not reach
        // the invoiced colour.
        QTest::newRow("minúsculas y espacios") << " venta" << "cerrada " << "pagado" << "timbrada " << "contado"
                                               << false << false << c.ventaFacturada;
        // The opposite case to the stamped credit: the invoice state is blank and the cfdi flag
        // alone gives the invoiced colour.
        QTest::newRow("archivos CFDI") << "VENTA" << "CERRADA" << "PAGADO" << "" << "CONTADO" << false << true
                                       << c.ventaFacturada;
        QTest::newRow("contado") << "VENTA" << "CERRADA" << "PAGADO" << "" << "CONTADO" << false << false
                                 << c.ventaContado;
    }
    void colorDeFondo() {
        QFETCH(QString, tipo);
        QFETCH(QString, estado);
        QFETCH(QString, cobro);
        QFETCH(QString, factura);
        QFETCH(QString, forma);
        QFETCH(bool, union_);
        QFETCH(bool, cfdi);
        QFETCH(quint32, esperado);
        QCOMPARE(argbFondoTarjetaHistorial({}, tipo, estado, cobro, factura, forma, union_, cfdi), esperado);
    }

    // States for the card colours whether the main text is white or dark. A change to a card
    // colour that moves it across the threshold makes its row fail, which is the signal to look at
    // the text again.
    void colorDeTexto_data() {
        QTest::addColumn<quint32>("fondo");
        QTest::addColumn<bool>("blanco");
        const ColoresTarjetaHistorial c;
        QTest::newRow("contado") << c.ventaContado << true;
        QTest::newRow("cancelada") << c.cancelada << true;
        QTest::newRow("factura cancelada") << c.facturaCancelada << true;
        QTest::newRow("cotización") << c.cotizacion << false;
        QTest::newRow("crédito") << c.ventaCredito << false;
        QTest::newRow("facturada") << c.ventaFacturada << false;
        QTest::newRow("unida") << c.unida << false;
        // (L + 0.05)² pasa de 0.1499 a 0.1536 entre estos dos grises.
        QTest::newRow("gris 157") << quint32(0xFF9D9D9D) << true;
        // Greys 0x9D and 0x9E are neighbours, one step apart in each channel, and fall on opposite
        // sides of the limit. A small shift of the threshold or of the luminance formula breaks
        // one of these two rows.
        QTest::newRow("gris 158") << quint32(0xFF9E9E9E) << false;
    }
    void colorDeTexto() {
        QFETCH(quint32, fondo);
        QFETCH(bool, blanco);
        const QColor f = QColor::fromRgba(fondo);
        const QColor texto = colorTextoTarjetaHistorial(f);
        // Compares the whole 32-bit value, alpha included, so the main text must be fully opaque
        // in both variants.
        QCOMPARE(texto.rgba(), blanco ? 0xFFFFFFFFu : 0xFF1B1F3Bu);
        // El secundario es el principal al 78 % mientras se lea; si no, el que llegue a 4.5:1.
        const QColor secundario = colorTextoSecundarioTarjetaHistorial(f);
        QColor tenue = texto;
        tenue.setAlphaF(0.78);
        // A translucent text has no contrast of its own; what the eye sees is its mix with the
        // background. The ratio is therefore taken on the 78 % blend, and that result chooses
        // which of the two outcomes is expected.
        if (razonContraste(mezclaOpaca(f, texto, 0.78), f) >= 4.5) {
            QCOMPARE(secundario.rgba(), tenue.rgba());
        } else {
            // When the blend falls short, the replacement must be opaque. With any transparency
            // left, the ratio checked below would not be that of the colour seen on the card.
            QCOMPARE(secundario.alpha(), 255);
            QVERIFY2(razonContraste(secundario, f) >= 4.5, qPrintable(secundario.name()));
        }
    }

    // Cada insignia (las de usuario y las de unión y venta generada) sobre cada tarjeta (sus
    // colores no cambian con el tema): su texto se lee contra su fondo y su fondo es opaco.
    void insigniasLegiblesSobreCadaTarjeta() {
        const ColoresTarjetaHistorial c;
        const quint32 tarjetas[] = {c.cancelada,    c.cotizacion,   c.facturaCancelada, c.unida,
                                    c.ventaContado, c.ventaCredito, c.ventaFacturada};
        // Starts from two fixed tones and adds the colour computed for ten user names, which gives
        // 12 tones. Against the seven card colours that makes 84 combinations, so a new card
        // colour has to be added to the array above to be covered.
        QList<QColor> tonos{QColor::fromRgba(0xFF6A1B9A), QColor::fromRgba(0xFF2E7D32)};
        for (const QString& n :
             {QStringLiteral("ana"), QStringLiteral("admin"), QStringLiteral(u"José"), QStringLiteral("b"),
              QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f"),
              QStringLiteral("g"), QStringLiteral("h")})
            tonos << TarjetaHistorial::colorBadgeUsuario_(n);
        for (quint32 argb : tarjetas) {
            const QColor tarjeta = QColor::fromRgba(argb);
            for (const QColor& tono : tonos) {
                const ColoresBadgeTarjetaHistorial b = coloresBadgeTarjetaHistorial(tarjeta, tono);
                // The text is measured against the badge background alone. That is valid while the
                // background is opaque; otherwise the card would show through and change the real
                // ratio.
                QCOMPARE(b.fondo.alpha(), 255);
                QVERIFY2(razonContraste(b.texto, b.fondo) >= 4.5,
                         qPrintable(QStringLiteral("%1 sobre %2 en la tarjeta %3")
                                        .arg(b.texto.name(), b.fondo.name(), tarjeta.name())));
            }
        }
        // El "Generó …" de la tarjeta verde (contado) y de la roja (cancelada) ya no es el
        // azul sobre verde de antes: se lee.
        const QColor azul = QColor::fromRgba(0xFF1565C0);
        // Proves the starting point first: plain blue on the cash-sale green does not reach 4.5.
        // Without this line the next check could pass with colours that never needed adjusting.
        QVERIFY(razonContraste(azul, QColor::fromRgba(c.ventaContado)) < 4.5);
        QVERIFY(razonContraste(coloresBadgeTarjetaHistorial(QColor::fromRgba(c.ventaContado), azul).texto,
                               coloresBadgeTarjetaHistorial(QColor::fromRgba(c.ventaContado), azul).fondo) >=
                4.5);
    }

    // Anchors the formula at its two ends and near the 4.5 limit. Black has luminance 0 and white
    // 1, so the ratio is (1 + 0.05) / (0 + 0.05) = 21, and two equal colours give 1.
    void razonDeContraste_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("razon");
        QTest::newRow("negro y blanco") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("iguales") << QColor(0x43A047) << QColor(0x43A047) << 1.0;
        QTest::newRow("gris 767676 sobre blanco") << QColor(0x767676) << QColor(Qt::white) << 4.54;
    }
    void razonDeContraste() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, razon);
        // The tolerance of 0.01 absorbs the rounding of expected values such as 4.54. The second
        // check swaps the arguments, because the ratio must not depend on which colour is the
        // text.
        QVERIFY(qAbs(razonContraste(a, b) - razon) < 0.01);
        QVERIFY(qAbs(razonContraste(b, a) - razon) < 0.01);
    }

    // The badge colour has to stay the same for a given user, so the expected values are written
    // out in full. Any change to the way the name is turned into a colour shows up here.
    void colorDeInsignia_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<quint32>("color");
        QTest::newRow("ana") << "ana" << quint32(0xFFC62828);
        // " Ana " must give the same colour as "ana": the name is trimmed and lower-cased before
        // the colour is chosen.
        QTest::newRow("Ana con espacios") << " Ana " << quint32(0xFFC62828);
        QTest::newRow("admin") << "admin" << quint32(0xFF558B2F);
        QTest::newRow("acento") << QStringLiteral(u"José") << quint32(0xFFEF6C00);
        // Forty characters push the accumulated number past 31 bits. The row pins the colour
        // chosen after that overflow, so the integer width and the wrapping are part of the
        // result.
        QTest::newRow("largo desborda 31 bits") << QString(40, u'x') << quint32(0xFF1565C0);
        // A name made of blanks still gets a definite colour and does not fail. It is the same one
        // as in the row above, so two names sharing a colour is normal.
        QTest::newRow("vacío") << "  " << quint32(0xFF1565C0);
    }
    void colorDeInsignia() {
        QFETCH(QString, nombre);
        QFETCH(quint32, color);
        QCOMPARE(TarjetaHistorial::colorBadgeUsuario_(nombre).rgba(), color);
    }

    void textosEInsignias() {
        // Sets all the optional pieces of a quotation at once so that their order can be checked.
        // State, payment form and collection are filled too, but for a quotation the detail line
        // shows the word COTIZACION in all three places.
        VentaDocumentoResumen q = documentoTarjeta("COTIZACION", "CANCELADA", "CONTADO", "PENDIENTE");
        q.nombreCliente = QStringLiteral("Ana");
        q.descripcion = QStringLiteral(" obra ");
        q.folioUnion = QStringLiteral("C-12");
        q.folioVentaGenerada = QStringLiteral("V-88");
        q.usuarioCreador = QStringLiteral("ana");
        const TextosTarjetaHistorial t = TarjetaHistorial::textos(q);
        // " obra " loses its outer spaces in the title and also in the note below, so the trimming
        // has to apply in both places.
        QCOMPARE(t.titulo, QStringLiteral(u"V-7 - Ana · obra"));
        QCOMPARE(t.lineaDetalle, QStringLiteral("COTIZACION | COTIZACION | Cobro: COTIZACION"));
        QCOMPARE(t.lineaMontos, QStringLiteral("Monto cotizado: $100 | Nota: obra"));
        // The three badges come in a fixed order: creator, joined document, generated sale. The
        // checks below go by index, so the count is compared first.
        QCOMPARE(t.badges.size(), 3);
        QCOMPARE(t.badges[0].texto, QStringLiteral(u"Generó ana"));
        QCOMPARE(t.badges[1].texto, QStringLiteral("Unida en C-12"));
        QCOMPARE(t.badges[2].texto, QStringLiteral("Venta V-88"));

        // A credit sale that is stamped and still local. folioVentaGenerada is filled in, yet no
        // badge appears: that one belongs to quotations, and here there is no creator or union
        // folio either.
        VentaDocumentoResumen v = timbrada(documentoTarjeta("VENTA", "CERRADA", "CREDITO", "PENDIENTE"));
        v.nombreCliente = QStringLiteral("Ana");
        v.esLocal = true;
        v.folioVentaGenerada = QStringLiteral("V-88");
        const TextosTarjetaHistorial tv = TarjetaHistorial::textos(v);
        QCOMPARE(tv.lineaFacturado, QStringLiteral("F A-15 - Ana"));
        QCOMPARE(tv.titulo, QStringLiteral("V-7 - Ana (pendiente de subir)"));
        // Compares the beginning only, because the line may go on after the note. The balance of
        // $100 comes from the PENDIENTE collection, and the empty description turns into "Sin
        // descripción".
        QVERIFY(tv.lineaMontos.startsWith(QStringLiteral("Total: $100 | Saldo: $100 | Nota: Sin descripción")));
        QVERIFY(tv.badges.isEmpty());
    }

    // The expected lists give the full menu in display order. Adding, removing or moving an entry
    // in entradasMenu() needs the matching change in the rows it affects.
    void entradasDelMenu_data() {
        QTest::addColumn<VentaDocumentoResumen>("renglon");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QStringList>("esperadas");
        VentaDocumentoResumen local = documentoTarjeta("VENTA", "CERRADA", "CONTADO", "PAGADO");
        local.esLocal = true;
        // A sale that has not been uploaded, with a negative id and its own localId. Even for an
        // administrator the menu drops what is offered for the same sale on the server: resuming
        // items, e-mail, changing the payment form, invoicing and cancelling.
        local.idVenta = -4;
        local.localId = QStringLiteral("l-1");
        QTest::newRow("venta local") << local << true
                                     << QStringList{"imprimir_ticket", "imprimir_venta", "pdf_abrir", "pdf_carta",
                                                    "whatsapp", "txt_proveedor"};
        const auto contado = documentoTarjeta("VENTA", "CERRADA", "CONTADO", "PAGADO");
        // Shared by the two cash rows so that their difference stands out: the administrator gets
        // "cancelar_venta" added at the end and the seller gets this list unchanged.
        const QStringList deContado{"retomar_articulos", "imprimir_ticket", "imprimir_venta", "pdf_abrir",
                                    "pdf_carta",         "whatsapp",        "documento_email", "txt_proveedor",
                                    "cambiar_forma_pago", "previa_factura", "facturar"};
        QTest::newRow("contado, administrador") << contado << true << (deContado + QStringList{"cancelar_venta"});
        QTest::newRow("contado, vendedor") << contado << false << deContado;
        QTest::newRow("cotización cancelada")
            << documentoTarjeta("COTIZACION", "CANCELADA", "CONTADO", "PENDIENTE") << true
            << QStringList{"retomar_articulos", "pdf_abrir", "whatsapp", "documento_email", "txt_proveedor"};
        // Compared with the cancelled quotation above, an open one gains "retomar" at the start
        // and "previa_factura" at the end. The entries in between are the same five.
        QTest::newRow("cotización abierta")
            << documentoTarjeta("COTIZACION", "ABIERTA", "CONTADO", "PENDIENTE") << true
            << QStringList{"retomar", "retomar_articulos", "pdf_abrir", "whatsapp", "documento_email",
                           "txt_proveedor", "previa_factura"};
        // Credit brings "editar_credito" and "abonos_cobrar". It also lacks "cambiar_forma_pago",
        // and "cancelar_venta" is missing although the user is an administrator, since this sale
        // is ABIERTA.
        QTest::newRow("crédito pendiente")
            << documentoTarjeta("VENTA", "ABIERTA", "CREDITO", "PENDIENTE") << true
            << QStringList{"editar_credito", "retomar_articulos", "imprimir_ticket", "imprimir_venta", "pdf_abrir",
                           "pdf_carta", "whatsapp", "documento_email", "txt_proveedor", "previa_factura", "facturar",
                           "abonos_cobrar"};
        // Once stamped, "previa_factura" and "facturar" give way to the invoice entries, with
        // "imprimir_factura" placed among the print actions. "abonos_cobrar" stays because the
        // invoice does not settle the debt.
        QTest::newRow("crédito timbrado")
            << timbrada(documentoTarjeta("VENTA", "CERRADA", "CREDITO", "PENDIENTE")) << true
            << QStringList{"retomar_articulos", "imprimir_ticket", "imprimir_venta", "imprimir_factura",
                           "pdf_abrir", "pdf_carta", "whatsapp", "documento_email", "txt_proveedor",
                           "factura_estado", "factura_pdf", "factura_pdf_share", "factura_xml", "factura_zip",
                           "factura_email", "factura_cancelar", "abonos_cobrar"};
    }
    void entradasDelMenu() {
        QFETCH(VentaDocumentoResumen, renglon);
        QFETCH(bool, admin);
        QFETCH(QStringList, esperadas);
        QCOMPARE(valores(TarjetaHistorial::entradasMenu(renglon, false, admin)), esperadas);
    }

    void menuMientrasSeGeneraPdf() {
        // The row is stamped so that the menu also holds the invoice entries looked up below. The
        // first true says that a PDF is being generated and the second that the user is an
        // administrator.
        const auto m = TarjetaHistorial::entradasMenu(timbrada(documentoTarjeta("VENTA", "CERRADA", "CONTADO", "PAGADO")),
                                                      true, true);
        QHash<QString, EntradaMenuHistorial> porValor;
        for (const auto& e : m)
            porValor.insert(e.valor, e);
        QCOMPARE(porValor["pdf_abrir"].etiqueta, QStringLiteral(u"Generando PDF…"));
        QCOMPARE(porValor["pdf_carta"].etiqueta, QStringLiteral(u"Generando carta…"));
        // These five entries are locked while the PDF is in progress. The next loop names three
        // that must stay available meanwhile, so the lock must not spread to the whole menu.
        for (const char* v : {"pdf_abrir", "pdf_carta", "imprimir_venta", "whatsapp", "documento_email"})
            QVERIFY2(porValor[v].deshabilitada, v);
        for (const char* v : {"imprimir_ticket", "imprimir_factura", "txt_proveedor"})
            QVERIFY2(!porValor[v].deshabilitada, v);
        QVERIFY(porValor["factura_cancelar"].colorError);
        QCOMPARE(porValor["whatsapp"].etiqueta, QStringLiteral("Enviar comprobante por WhatsApp"));
    }

    void mensajesDeBloqueo() {
        using V = HistorialVentasMenuVisibilidad;
        const auto contado = documentoTarjeta("VENTA", "CERRADA", "CONTADO", "PAGADO");
        // An empty optional means the action is allowed. Where there is a message, as for the
        // stamped row below, it says which steps to take first.
        QVERIFY(!V::mensajeBloqueoCambiarFormaPago(contado));
        QVERIFY(!V::mensajeBloqueoCancelarVenta(contado));
        const auto t = timbrada(contado);
        QCOMPARE(*V::mensajeBloqueoCambiarFormaPago(t),
                 QStringLiteral("Cancele el CFDI, cancele la venta y cree una nueva para cambiar la forma de pago"));
        QCOMPARE(*V::mensajeBloqueoCancelarVenta(t), QStringLiteral("Cancele el CFDI antes de cancelar la venta"));
        // "credito" is written in lower case on purpose: the payment form must be recognised
        // without regard to case for the entry to stay hidden on credit sales.
        QVERIFY(!V::mostrarCambiarFormaPago(documentoTarjeta("VENTA", "CERRADA", "credito", "PENDIENTE")));
        // Being an administrator is not enough. The sale is ABIERTA and the entry is hidden, while
        // the menu test above shows it for the same kind of sale when CERRADA.
        QVERIFY(!V::mostrarCancelarVenta(documentoTarjeta("VENTA", "ABIERTA", "CONTADO", "PAGADO"), true));
    }
};

NUVRA_PRUEBA(PruebaTarjetaHistorial)
#include "prueba_tarjeta_historial.moc"
