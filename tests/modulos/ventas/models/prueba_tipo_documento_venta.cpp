/*
 * Checks the conversion between text and the enumerated values for document type and payment form,
 * in both directions. Each row gives the incoming text, the value expected from it and the text
 * that value must turn back into.
 */
#include "apoyo/prueba.h"
#include "modulos/ventas/models/tipo_documento_venta.h"

#include <QTest>

using namespace nuvra;

// El texto que llega del servidor o de un borrador guardado y el valor con que el programa
// lo compara: cada valor vuelve a salir con el mismo texto.
class PruebaTipoDocumentoVenta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tipoDocumento_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<TipoDocumentoVenta>>("tipo");
        QTest::addColumn<QString>("salida");
        using T = std::optional<TipoDocumentoVenta>;
        QTest::newRow("venta") << "VENTA" << T(TipoDocumentoVenta::venta) << "VENTA";
        // Blanks at both ends and lower case are accepted on the way in, yet the value goes out as
        // clean upper case: " cotizacion " becomes "COTIZACION".
        QTest::newRow("cotización con blancos y minúsculas")
            << " cotizacion " << T(TipoDocumentoVenta::cotizacion) << "COTIZACION";
        QTest::newRow("cinta") << "Cinta" << T(TipoDocumentoVenta::cinta) << "CINTA";
        QTest::newRow("vacío") << "" << T() << "";
        // An unknown text gives an empty optional and not some default type, so the caller can
        // tell it apart from a real value.
        QTest::newRow("otro") << "REMISION" << T() << "";
    }
    void tipoDocumento() {
        QFETCH(QString, texto);
        QFETCH(std::optional<TipoDocumentoVenta>, tipo);
        QFETCH(QString, salida);
        QCOMPARE(tipoDocumentoVentaDeTexto(texto), tipo);
        // Only a recognised value is turned back into text; dereferencing an empty optional would
        // be undefined. For the empty rows the output column is therefore not compared.
        if (tipo) QCOMPARE(textoTipoDocumentoVenta(*tipo), salida);
    }

    void formaPago_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<FormaPagoVenta>>("forma");
        QTest::addColumn<QString>("salida");
        using F = std::optional<FormaPagoVenta>;
        QTest::newRow("contado") << "CONTADO" << F(FormaPagoVenta::contado) << "CONTADO";
        // Blanks on one side only are trimmed as well.
        QTest::newRow("crédito con blancos y minúsculas") << "  credito" << F(FormaPagoVenta::credito) << "CREDITO";
        QTest::newRow("vacío") << "" << F() << "";
        QTest::newRow("una forma SAT no es forma de pago") << "EFECTIVO" << F() << "";
    }
    void formaPago() {
        QFETCH(QString, texto);
        QFETCH(std::optional<FormaPagoVenta>, forma);
        QFETCH(QString, salida);
        QCOMPARE(formaPagoVentaDeTexto(texto), forma);
        if (forma) QCOMPARE(textoFormaPagoVenta(*forma), salida);
    }
};

NUVRA_PRUEBA(PruebaTipoDocumentoVenta)
#include "prueba_tipo_documento_venta.moc"
