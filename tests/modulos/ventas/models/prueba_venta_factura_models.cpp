/*
 * Checks how the server's answer to an invoicing request is read and what is then made of it: the
 * full invoice number, the updated history row, and the readable texts for error codes and states.
 * The tests start from raw JSON text or plain strings, with many rows given over to fields that
 * are absent, blank or of the wrong type. Where a value can come from several places, the rows fix
 * which one wins.
 */
#include "apoyo/prueba.h"
#include "marco/json/json.h"
#include "models/venta_documento.h"
#include "modulos/ventas/models/venta_factura_models.h"

#include <QTest>

using namespace nuvra;

namespace {

VentaFacturaResultado resultadoDe(const QString& texto) {
    // The text must be valid JSON, because the parsed result is dereferenced straight away.
    return VentaFacturaResultado::fromJson(*json::parsear(texto));
}

} // namespace

class PruebaVentaFacturaModels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leerRespuesta_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("conFactura");
        QTest::addColumn<bool>("conVenta");
        QTest::addColumn<std::optional<QString>>("codigo");
        QTest::addColumn<std::optional<QString>>("nota");
        QTest::addColumn<std::optional<bool>>("emailEnviado");
        QTest::addColumn<std::optional<QString>>("emailMotivo");
        using T = std::optional<QString>;
        using B = std::optional<bool>;
        // With no fields at all, the plain texts end up empty and the optional ones without a
        // value, so reading never fails for lack of a key.
        QTest::newRow("vacia") << "{}"
                               << ""
                               << "" << false << false << T() << T() << B() << T();
        // uuidCfdi is the fallback: it counts here because uuid is missing, while in the next row
        // uuid is present and wins.
        QTest::newRow("solo uuidCfdi") << R"({"uuidCfdi":"U-2","estadoFactura":"TIMBRADA"})"
                                       << "U-2"
                                       << "TIMBRADA" << false << false << T() << T() << B() << T();
        QTest::newRow("uuid gana") << R"({"uuid":"U-1","uuidCfdi":"U-2"})"
                                   << "U-1"
                                   << "" << false << false << T() << T() << B() << T();
        // Only a JSON true counts as sent. The text "true" gives false, not an empty value, since
        // the mail block is there, and its reason is still read.
        QTest::newRow("enviado como texto")
            << R"({"emailFactura":{"enviado":"true","motivo":"sin correo"},"nota":"ok"})"
            << ""
            << "" << false << false << T() << T(QStringLiteral("ok")) << B(false)
            << T(QStringLiteral("sin correo"));
        QTest::newRow("enviado") << R"({"emailFactura":{"enviado":true}})"
                                 << ""
                                 << "" << false << false << T() << T() << B(true) << T();
        // When the mail block is not an object, both of its fields stay without a value, unlike
        // the false of the row above.
        QTest::newRow("correo que no es mapa") << R"({"emailFactura":"S"})"
                                               << ""
                                               << "" << false << false << T() << T() << B() << T();
        // A text or an array in place of an object counts as absent, while a numeric error code is
        // kept as its text: 42 becomes "42".
        QTest::newRow("mapas de otro tipo")
            << R"({"factura":"x","venta":[1],"codigoErrorFactura":42})"
            << ""
            << "" << false << false << T(QStringLiteral("42")) << T() << B() << T();
        // An empty object is enough for the sale to count as present; presence does not depend on
        // its having any fields.
        QTest::newRow("mapas") << R"({"factura":{"data":{}},"venta":{},"codigoErrorFactura":"pac_error"})"
                               << ""
                               << "" << true << true << T(QStringLiteral("pac_error")) << T() << B() << T();
    }
    void leerRespuesta() {
        QFETCH(QString, respuesta);
        const VentaFacturaResultado r = resultadoDe(respuesta);
        QTEST(r.uuid, "uuid");
        QTEST(r.estadoFactura, "estado");
        QTEST(r.factura.has_value(), "conFactura");
        QTEST(r.venta.has_value(), "conVenta");
        QTEST(r.codigoErrorFactura, "codigo");
        QTEST(r.nota, "nota");
        QTEST(r.emailEnviado, "emailEnviado");
        QTEST(r.emailMotivo, "emailMotivo");
        // None of the rows carries an error message, so it must stay without a value in all of
        // them.
        QCOMPARE(r.mensajeErrorFactura, std::optional<QString>());
    }

    void folioCfdiCompleto_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("folio");
        // A folio given as text is accepted if it is a number, and series and folio are joined by
        // a dash: "A" and "15" give "A-15".
        QTest::newRow("folio como texto") << R"({"factura":{"data":{"serie":"A","folio":"15"}}})"
                                          << "A-15";
        // Without a series the folio stands alone, with no leading dash.
        QTest::newRow("folio numero sin serie") << R"({"factura":{"data":{"folio":15}}})"
                                                << "15";
        // Zero means no folio, and then the series is not shown by itself either.
        QTest::newRow("folio 0") << R"({"factura":{"data":{"serie":"A","folio":0}}})"
                                 << "";
        QTest::newRow("folio que no es numero") << R"({"factura":{"data":{"serie":"A","folio":"x1"}}})"
                                                << "";
        // The invoice's series and folio are looked for inside data; at the upper level they are
        // ignored.
        QTest::newRow("sin data") << R"({"factura":{"serie":"A","folio":15}})"
                                  << "";
        QTest::newRow("venta primero")
            << R"({"venta":{"serieFactura":"B","folioCfdi":7},"factura":{"data":{"serie":"A","folio":15}}})"
            << "B-7";
        // A present sale settles the matter even when it has no folio: the result is empty and not
        // "A-15" from the invoice.
        QTest::newRow("venta sin folio no consulta factura")
            << R"({"venta":{"idVenta":5},"factura":{"data":{"serie":"A","folio":15}}})"
            << "";
        // The total "x" makes the sale unreadable, yet it still keeps the invoice from being
        // consulted, so folio 15 is not used.
        QTest::newRow("venta ilegible")
            << R"({"venta":{"total":"x","folioCfdi":7},"factura":{"data":{"folio":15}}})"
            << "";
        QTest::newRow("nada") << "{}"
                              << "";
    }
    void folioCfdiCompleto() {
        QFETCH(QString, respuesta);
        QTEST(resultadoDe(respuesta).folioCfdiCompleto(), "folio");
    }

    void aplicarEnHistorial_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<std::optional<qint64>>("folioCfdi");
        using F = std::optional<qint64>;
        // A state of blanks does not replace the row's PENDIENTE, while the uuid N1 does replace
        // OLD. Series A and folio 3 stay because the answer has no sale to take them from.
        QTest::newRow("sin venta, estado vacio") << R"({"estadoFactura":" ","uuid":"N1"})"
                                                 << "PENDIENTE"
                                                 << "N1"
                                                 << "A" << F(3);
        QTest::newRow("sin venta, uuid en blanco") << R"({"estadoFactura":"TIMBRADA","uuid":"  "})"
                                                   << "TIMBRADA"
                                                   << "OLD"
                                                   << "A" << F(3);
        // The sale's own fields win over those at the top of the answer: TIMBRADA over ERROR, and
        // N1 over X.
        QTest::newRow("venta completa")
            << R"({"estadoFactura":"ERROR","uuid":"X","venta":{"estadoFactura":"TIMBRADA","uuidCfdi":"N1","serieFactura":"B","folioCfdi":9}})"
            << "TIMBRADA"
            << "N1"
            << "B" << F(9);
        // The choice is made field by field: state and uuid are missing from the sale and come
        // from the top of the answer, and the blank series leaves the row's A.
        QTest::newRow("venta en blanco, respuesta")
            << R"({"estadoFactura":"ERROR","uuid":"N2","venta":{"serieFactura":" "}})"
            << "ERROR"
            << "N2"
            << "A" << F(3);
        QTest::newRow("todo en blanco") << R"({"venta":{"folio":"V-9","total":1}})"
                                        << "PENDIENTE"
                                        << "OLD"
                                        << "A" << F(3);
        // One unreadable field discards the whole sale, so its well-formed series "Z" is lost too
        // and the row keeps A.
        QTest::newRow("venta ilegible cuenta como ausente")
            << R"({"estadoFactura":"TIMBRADA","uuid":"N3","venta":{"total":"x","serieFactura":"Z"}})"
            << "TIMBRADA"
            << "N3"
            << "A" << F(3);
    }
    void aplicarEnHistorial() {
        QFETCH(QString, respuesta);
        // The starting row uses values such as OLD, A and 3 that no answer repeats, so the result
        // shows which source each field came from.
        const VentaDocumentoResumen fila =
            VentaDocumentoResumen::fromJson(Json{{"idVenta", 5},
                                                 {"folio", "V-5"},
                                                 {"total", 100},
                                                 {"nombreCliente", "Ana"},
                                                 {"estadoFactura", "PENDIENTE"},
                                                 {"uuidCfdi", "OLD"},
                                                 {"serieFactura", "A"},
                                                 {"folioCfdi", 3},
                                                 {"formaPago", "CREDITO"}});
        const VentaDocumentoResumen nueva = aplicarResultadoFacturaEnHistorial(fila, resultadoDe(respuesta));
        QTEST(nueva.estadoFactura, "estado");
        QTEST(nueva.uuidCfdi, "uuid");
        QTEST(nueva.serieFactura, "serie");
        QTEST(nueva.folioCfdi, "folioCfdi");
        // Nada más cambia, aunque el renglón del servidor traiga otros datos.
        QCOMPARE(nueva.folio, QStringLiteral("V-5"));
        QCOMPARE(nueva.total, 100.0);
        QCOMPARE(nueva.nombreCliente, QStringLiteral("Ana"));
        QCOMPARE(nueva.formaPago, QStringLiteral("CREDITO"));
        QCOMPARE(nueva.idVenta, qint64(5));
    }

    void codigosATextos_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("texto");
        const QString general = QStringLiteral(u"No se pudo completar la operación de facturación");
        // Blanks around a code are dropped, but case matters: PAC_ERROR in the next row is unknown
        // and gets the general message.
        QTest::newRow("con blancos") << " pac_error "
                                     << "Error del PAC al timbrar";
        QTest::newRow("mayusculas") << "PAC_ERROR" << general;
        QTest::newRow("vacio") << "" << general;
        QTest::newRow("desconocido") << "otro" << general;
        QTest::newRow("efos") << "efos_blocked"
                              << "RFC en lista negra EFOS/EDOS (Art. 69-B). No se permite facturar.";
        QTest::newRow("idempotencia") << "idempotency_conflict"
                                      << "Misma clave idempotente con payload distinto";
        QTest::newRow("csd") << "csd_password_invalid"
                             << QStringLiteral(u"Contraseña del CSD incorrecta en facturación");
    }
    void codigosATextos() {
        QFETCH(QString, codigo);
        QTEST(mensajeLegibleCodigoFactura(codigo), "texto");
    }

    void etiquetaEstado_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("minusculas") << "timbrada"
                                    << "CFDI timbrada";
        QTest::newRow("pendiente") << " Pendiente "
                                   << "CFDI pendiente";
        QTest::newRow("cancelada") << "CANCELADA"
                                   << "CFDI cancelada";
        QTest::newRow("error") << "error"
                               << "CFDI error";
        // A state without its own label is shown trimmed and in upper case, so " en_proceso "
        // gives "EN_PROCESO" with no "CFDI" before it.
        QTest::newRow("otro") << " en_proceso "
                              << "EN_PROCESO";
        // A state of blanks gives an empty label, so nothing is shown for it.
        QTest::newRow("vacio") << "  "
                               << "";
    }
    void etiquetaEstado() {
        QFETCH(QString, estado);
        QTEST(etiquetaEstadoFactura(estado), "etiqueta");
    }
};

NUVRA_PRUEBA(PruebaVentaFacturaModels)
#include "prueba_venta_factura_models.moc"
