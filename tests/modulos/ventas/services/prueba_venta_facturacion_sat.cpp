#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/sat/catalogo_cfdi_sat.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_prueba.h"
#include "modulos/ventas/services/complemento_pago_dialogos.h"
#include "modulos/ventas/services/venta_facturacion_sat_helper.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <limits>

using namespace nuvra;

namespace {

QStringList clavesDeUsos(const QList<ClaveSatItem>& usos) {
    QStringList r;
    for (const ClaveSatItem& u : usos)
        r << u.clave;
    return r;
}

QStringList usosD() {
    QStringList r;
    for (int i = 1; i <= 10; ++i)
        r << QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0'));
    return r;
}

const QString kUuid = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

} // namespace

class PruebaVentaFacturacionSat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tablasConstantes() {
        QStringList formas, etiquetas;
        for (const CodigoEtiquetaSat& f : formasPagoSatContado())
            formas << f.codigo, etiquetas << f.etiqueta;
        QCOMPARE(formas, (QStringList{"01", "03", "04", "28"}));
        QCOMPARE(etiquetas.at(1), QStringLiteral(u"03 — Transferencia electrónica"));
        QStringList motivos;
        for (const CodigoEtiquetaSat& m : motivosCancelacionCfdi())
            motivos << m.etiqueta;
        QCOMPARE(motivos,
                 (QStringList{QStringLiteral(u"01 — Errores con relación (requiere UUID sustituto)"),
                              QStringLiteral(u"02 — Errores sin relación"),
                              QStringLiteral(u"03 — No se llevó a cabo la operación"),
                              QStringLiteral(u"04 — Operación nominativa relacionada en factura global")}));
    }

    void formaPagoSat_data() {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("tipoCobro");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<bool>("terminacion");
        QTest::addColumn<QString>("metodo");
        QTest::newRow("28 debito") << "28"
                                   << "" << QStringLiteral(u"28 — Tarjeta de débito") << true << true
                                   << "TARJETA";
        QTest::newRow("04 credito") << " 04 "
                                    << "" << QStringLiteral(u"04 — Tarjeta de crédito") << true << true
                                    << "TARJETA";
        QTest::newRow("03 deposito minusculas")
            << "03"
            << "deposito" << QStringLiteral(u"03 — Depósito bancario") << true << false << "TRANSFERENCIA";
        QTest::newRow("03 transferencia")
            << "03"
            << "TRANSFERENCIA" << QStringLiteral(u"03 — Transferencia electrónica") << true << false
            << "TRANSFERENCIA";
        QTest::newRow("01 con DEPOSITO")
            << "01"
            << "DEPOSITO" << QStringLiteral(u"03 — Depósito bancario") << true << false << "EFECTIVO";
        QTest::newRow("99") << "99"
                            << "" << QStringLiteral(u"99 — Por definir (crédito)") << false << false << "";
        QTest::newRow("fuera de tabla") << " 12 "
                                        << ""
                                        << "12" << false << false << "";
    }
    void formaPagoSat() {
        QFETCH(QString, forma);
        QFETCH(QString, tipoCobro);
        QTEST(etiquetaFormaPagoSat(forma, tipoCobro), "etiqueta");
        QTEST(esFormaPagoSatContadoValida(forma), "valida");
        QTEST(formaPagoSatRequiereTerminacion(forma), "terminacion");
        QTEST(metodoPagoCobroDesdeFormaSat(forma), "metodo");
    }

    void referenciaPago_data() {
        QTest::addColumn<QString>("folio");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("terminacion");
        QTest::addColumn<QString>("tipoCobro");
        QTest::addColumn<QString>("referencia");
        QTest::newRow("credito con asteriscos")
            << "F1"
            << "04"
            << "**1234"
            << "" << QStringLiteral(u"Tarjeta de crédito terminación 1234");
        QTest::newRow("debito dos cifras") << ""
                                           << "28"
                                           << "12"
                                           << "" << QStringLiteral(u"Tarjeta de débito terminación 12");
        QTest::newRow("debito sin cifras") << "F1"
                                           << "28"
                                           << "abcd"
                                           << ""
                                           << "";
        QTest::newRow("deposito") << "  REF-9  "
                                  << "03"
                                  << ""
                                  << "DEPOSITO" << QStringLiteral(u"Depósito ref. REF-9");
        QTest::newRow("transferencia larga")
            << QString(45, u'X') << " 03 "
            << "1234"
            << "TRANSFERENCIA" << QStringLiteral("Transferencia ref. ") + QString(40, u'X');
        QTest::newRow("transferencia sin folio") << "   "
                                                 << "03"
                                                 << ""
                                                 << ""
                                                 << "";
        QTest::newRow("efectivo") << "F1"
                                  << "01"
                                  << "1234"
                                  << ""
                                  << "";
    }
    void referenciaPago() {
        QFETCH(QString, folio);
        QFETCH(QString, forma);
        QFETCH(QString, terminacion);
        QFETCH(QString, tipoCobro);
        QTEST(referenciaPagoFactura(folio, forma, terminacion, tipoCobro), "referencia");
    }

    void ppdYAgregarIva_data() {
        QTest::addColumn<QString>("formaPago");
        QTest::addColumn<QString>("tipoDocumento");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<bool>("ppd");
        QTest::addColumn<bool>("creditoAgrega");
        QTest::addColumn<bool>("contadoAgrega");
        QTest::newRow("credito saldo negativo") << "CREDITO"
                                                << "VENTA"
                                                << "" << -0.02 << true << false << false;
        QTest::newRow("credito saldo medio centavo") << "CREDITO"
                                                     << "VENTA"
                                                     << "" << 0.005 << false << false << false;
        QTest::newRow("credito pagado y timbrado") << "credito"
                                                   << "VENTA"
                                                   << " U " << 0.0 << true << false << false;
        QTest::newRow("credito 0.009") << "CREDITO"
                                       << "VENTA"
                                       << "" << 0.009 << false << false << false;
        QTest::newRow("credito 0.0091") << "CREDITO"
                                        << "VENTA"
                                        << "" << 0.0091 << false << true << false;
        QTest::newRow("credito con saldo") << " Credito "
                                           << "VENTA"
                                           << "" << 100.0 << true << true << false;
        QTest::newRow("contado 0.009") << "CONTADO"
                                       << "venta"
                                       << "U" << 0.009 << false << false << true;
        QTest::newRow("contado 0.01") << "CONTADO"
                                      << "VENTA"
                                      << "" << 0.01 << false << false << false;
        QTest::newRow("contado cotizacion") << "CONTADO"
                                            << "COTIZACION"
                                            << "" << 0.0 << false << false << false;
        QTest::newRow("saldo no numero")
            << "CONTADO"
            << "VENTA"
            << "" << std::numeric_limits<double>::quiet_NaN() << false << false << false;
        QTest::newRow("credito saldo no numero")
            << "CREDITO"
            << "VENTA"
            << "" << std::numeric_limits<double>::quiet_NaN() << false << false << false;
    }
    void ppdYAgregarIva() {
        QFETCH(QString, formaPago);
        QFETCH(QString, tipoDocumento);
        QFETCH(QString, uuid);
        QFETCH(double, saldo);
        QTEST(creditoFijaFormaPagoSat99Ppd(formaPago, uuid, saldo), "ppd");
        QTEST(ventaAdmiteAgregarIva(formaPago, saldo), "creditoAgrega");
        QTEST(ventaContadoAdmiteAgregarIva(formaPago, tipoDocumento, saldo), "contadoAgrega");
    }

    void opcionesModoIva_data() {
        QTest::addColumn<bool>("credito");
        QTest::addColumn<bool>("contado");
        QTest::addColumn<QStringList>("opciones");
        const QString sinIva = QStringLiteral("SIN_IVA: Sin IVA (tasa 0%)");
        const QString desglosado =
            QStringLiteral("DESGLOSAR: El subtotal es el total (IVA incluido, desglosado)");
        const QStringList credito{QStringLiteral("AGREGAR: Subtotal + IVA 16% (la deuda aumenta)"),
                                  desglosado, sinIva};
        QTest::newRow("credito") << true << false << credito;
        QTest::newRow("ambas gana credito") << true << true << credito;
        QTest::newRow("contado")
            << false << true
            << QStringList{QStringLiteral("DESGLOSAR: Con IVA (el subtotal ya incluye IVA)"),
                           QStringLiteral("AGREGAR: +IVA 16% (se cobra al cliente; sube total y corte)"),
                           sinIva};
        QTest::newRow("ninguna") << false << false << QStringList{desglosado, sinIva};
    }
    void opcionesModoIva() {
        QFETCH(bool, credito);
        QFETCH(bool, contado);
        QStringList r;
        for (const OpcionModoIva& o : opcionesModoIvaFactura(credito, contado))
            r << o.modo + QStringLiteral(": ") + o.etiqueta;
        QTEST(r, "opciones");
    }

    void modoIvaApi_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("preguntaBase");
        QTest::addColumn<QString>("api");
        QTest::newRow("deuda sin iva") << "DEUDA"
                                       << "SIN_IVA" << false << "SIN_IVA";
        QTest::newRow("total agregar") << "TOTAL"
                                       << "AGREGAR" << true << "AGREGAR";
        QTest::newRow("deuda desglosar") << "DEUDA"
                                         << "DESGLOSAR" << true << "DESGLOSAR_SALDO";
        QTest::newRow("deuda agregar") << "DEUDA"
                                       << "AGREGAR" << true << "AGREGAR_SALDO";
        QTest::newRow("modo vacio") << "DEUDA"
                                    << "" << false << "";
        QTest::newRow("base en minusculas") << "deuda"
                                            << "AGREGAR" << true << "AGREGAR";
        QTest::newRow("modo con blancos") << "DEUDA"
                                          << " AGREGAR" << false << " AGREGAR";
    }
    void modoIvaApi() {
        QFETCH(QString, base);
        QFETCH(QString, modo);
        QTEST(modoIvaPreguntaBase(modo), "preguntaBase");
        QTEST(modoIvaParaApi(base, modo), "api");
    }

    void baseIvaAgregado() {
        QCOMPARE(etiquetaBaseIvaAgregado(QStringLiteral("DEUDA"), 1250.5, 3000),
                 QStringLiteral("Solo el saldo $1,250.50"));
        QCOMPARE(etiquetaBaseIvaAgregado(QStringLiteral("TOTAL"), 1250.5, 3000),
                 QStringLiteral("Total de la venta $3,000"));
    }

    void usosCfdi_data() {
        QTest::addColumn<QString>("regimen");
        QTest::addColumn<QString>("uso");
        QTest::addColumn<QStringList>("incluye");
        QTest::addColumn<QStringList>("excluye");
        QTest::newRow("612 con G03") << "612"
                                     << "G03" << usosD() + QStringList{"G03", "S01"}
                                     << QStringList{"CP01", "CN01"};
        QTest::newRow("601 sin deducciones")
            << "601"
            << "G03" << QStringList{"G01", "G03", "I08"} << usosD() + QStringList{"CP01", "CN01"};
        QTest::newRow("601 con cn01 guardado")
            << "601"
            << " cn01 " << QStringList{"CN01"} << usosD() + QStringList{"CP01"};
        QTest::newRow("publico en general") << "616"
                                            << "S01" << QStringList{"S01"} << QStringList{"G03", "D01"};
    }
    void usosCfdi() {
        QFETCH(QString, regimen);
        QFETCH(QString, uso);
        QFETCH(QStringList, incluye);
        QFETCH(QStringList, excluye);
        const QStringList claves = clavesDeUsos(usosCfdiParaFacturaVenta(regimen, uso));
        for (const QString& c : incluye)
            QVERIFY2(claves.contains(c), qPrintable(c));
        for (const QString& c : excluye)
            QVERIFY2(!claves.contains(c), qPrintable(c));
        QStringList ordenCatalogo = clavesDeUsos(CatalogoCfdiSat::usos());
        ordenCatalogo.removeIf([&](const QString& c) { return !claves.contains(c); });
        QCOMPARE(claves, ordenCatalogo);
    }

    void usoGuardadoFueraDeCatalogoVaPrimero() {
        const QList<ClaveSatItem> usos =
            usosCfdiParaFacturaVenta(QStringLiteral("612"), QStringLiteral(" zz9 "));
        QCOMPARE(usos.first().etiqueta(), QStringLiteral(u"ZZ9 — Valor guardado (no catálogo)"));
        QCOMPARE(usos.at(1).clave, QStringLiteral("G01"));
        QCOMPARE(clavesDeUsos(usosCfdiParaFacturaVenta(QStringLiteral("616"), QStringLiteral("S01"))),
                 QStringList{"S01"});
    }

    void folioCfdi_data() {
        QTest::addColumn<std::optional<qint64>>("folio");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("cfdi");
        QTest::addColumn<QString>("historial");
        QTest::newRow("sin folio") << std::optional<qint64>() << "A"
                                   << ""
                                   << "V-10";
        QTest::newRow("folio 0") << std::optional<qint64>(0) << "A"
                                 << ""
                                 << "V-10";
        QTest::newRow("serie en blanco") << std::optional<qint64>(7) << "   "
                                         << "7" << QStringLiteral(u"V-10 · F 7");
        QTest::newRow("serie A") << std::optional<qint64>(125) << " A "
                                 << "A-125" << QStringLiteral(u"V-10 · F A-125");
    }
    void folioCfdi() {
        QFETCH(std::optional<qint64>, folio);
        QFETCH(QString, serie);
        QTEST(formatearFolioCfdi(folio, serie), "cfdi");
        QTEST(etiquetaHistorialVentaFactura(folio, QStringLiteral("  V-10 "), serie), "historial");
    }

    void cancelacion_data() {
        QTest::addColumn<QString>("sustituto");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("motivo 05") << kUuid << "05"
                                   << QStringLiteral(u"Motivo de cancelación inválido (use 01, 02, 03 o 04)");
        QTest::newRow("motivo vacio")
            << ""
            << "" << QStringLiteral(u"Motivo de cancelación inválido (use 01, 02, 03 o 04)");
        QTest::newRow("01 con uuid") << kUuid << " 01 "
                                     << "";
        QTest::newRow("01 con uuid minusculas") << QStringLiteral("  ") + kUuid.toLower() << "01"
                                                << "";
        QTest::newRow("01 sin uuid") << ""
                                     << "01"
                                     << "El motivo 01 requiere UUID sustituto válido";
        QTest::newRow("01 uuid corto") << kUuid.left(35) << "01"
                                       << "El motivo 01 requiere UUID sustituto válido";
        QTest::newRow("01 uuid con G") << QString(kUuid).replace(0, 1, u'G') << "01"
                                       << "El motivo 01 requiere UUID sustituto válido";
        QTest::newRow("02 sin uuid") << ""
                                     << "02"
                                     << "";
        QTest::newRow("04 uuid malo") << "x"
                                      << "04"
                                      << "";
    }
    void cancelacion() {
        QFETCH(QString, sustituto);
        QFETCH(QString, motivo);
        QFETCH(QString, mensaje);
        QCOMPARE(validarCancelacionCfdi(sustituto, motivo).value_or(QString()), mensaje);
        QCOMPARE(motivoRequiereUuidSustituto(motivo), motivo.trimmed() == u"01");
    }

    void lineasCancelar_data() {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("segunda");
        QTest::newRow("13 caracteres")
            << "ABCDEFGH-1234" << QStringLiteral(u"Motivo 02 · UUID ABCDEFGH-1234");
        QTest::newRow("36 caracteres")
            << QStringLiteral(" ") + kUuid << QStringLiteral(u"Motivo 02 · UUID 6F9619FF…");
        QTest::newRow("vacio") << "  "
                               << "Motivo 02";
    }
    void lineasCancelar() {
        QFETCH(QString, uuid);
        QFETCH(QString, segunda);
        QCOMPARE(lineasMensajeCancelarCfdi(QStringLiteral(" V-7 "), QStringLiteral(" 02 "), uuid),
                 (QStringList{QStringLiteral("Cancelar CFDI venta V-7"), segunda}));
    }
};

class PruebaComplementoPagoDialogos : public QObject {
    Q_OBJECT
    std::unique_ptr<QMainWindow> ventana_;

private Q_SLOTS:
    void init() {
        pruebas::reiniciarEntorno();
        ventana_ = abrirVentanaPrueba();
    }
    void cleanup() { ventana_.reset(); }

    void confirmar_data() {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<bool>("resultado");
        QTest::newRow("Timbrar") << "confirmar" << true;
        QTest::newRow("Despues") << "cancelar" << false;
    }
    void confirmar() {
        QFETCH(QString, boton);
        auto tarea = confirmarTimbrarComplementoPago(ventana_.get());
        PaginaModal* pagina = nullptr;
        QTRY_VERIFY((pagina = visibleDeTipo<PaginaModal>()));
        QCOMPARE(pagina->findChild<QLabel*>(QStringLiteral("tituloAppbar"))->text(),
                 QStringLiteral("Complemento de pago"));
        QCOMPARE(
            pagina->findChild<TextoLineas*>(QStringLiteral("mensaje"))->texto(),
            QStringLiteral(
                u"La venta ya tiene CFDI PPD. ¿Timbrar complemento de pago (CFDI tipo P) de este cobro?"));
        QCOMPARE(pagina->findChild<QPushButton*>(QStringLiteral("confirmar"))->text(),
                 QStringLiteral("Timbrar"));
        QCOMPARE(pagina->findChild<QPushButton*>(QStringLiteral("cancelar"))->text(),
                 QStringLiteral(u"Después"));
        QTest::mouseClick(pagina->findChild<QPushButton*>(boton), Qt::LeftButton);
        QTEST(pruebas::esperar(std::move(tarea)), "resultado");
    }

    void elegirForma_data() {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<std::optional<QString>>("resultado");
        QTest::newRow("debito") << "formaPagoSat28" << std::optional<QString>(QStringLiteral("28"));
        QTest::newRow("efectivo") << "formaPagoSat01" << std::optional<QString>(QStringLiteral("01"));
        QTest::newRow("Esc") << "esc" << std::optional<QString>();
    }
    void elegirForma() {
        QFETCH(QString, accion);
        auto tarea = elegirFormaPagoSatComplemento(ventana_.get());
        DialogoTarjeta* d = nullptr;
        QTRY_VERIFY((d = visibleDeTipo<DialogoTarjeta>()));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("titulo"))->text(),
                 QStringLiteral("Forma de pago del cobro (SAT)"));
        QStringList filas;
        for (auto* b : d->findChildren<QPushButton*>())
            filas << b->text();
        QCOMPARE(filas, (QStringList{QStringLiteral(u"01 — Efectivo"),
                                     QStringLiteral(u"03 — Transferencia electrónica"),
                                     QStringLiteral(u"04 — Tarjeta de crédito"),
                                     QStringLiteral(u"28 — Tarjeta de débito")}));
        if (accion == u"esc")
            QTest::keyClick(d, Qt::Key_Escape);
        else
            QTest::mouseClick(d->findChild<QPushButton*>(accion), Qt::LeftButton);
        QTEST(pruebas::esperar(std::move(tarea)), "resultado");
        QTRY_COMPARE(cuantosVisiblesDeTipo<DialogoTarjeta>(), 0);
    }

    void sinVentanaNoPregunta() {
        ventana_.reset();
        QCOMPARE(pruebas::esperar(elegirFormaPagoSatComplemento()), std::optional<QString>());
        QCOMPARE(pruebas::esperar(confirmarTimbrarComplementoPago()), false);
    }
};

NUVRA_PRUEBA(PruebaVentaFacturacionSat)
NUVRA_PRUEBA(PruebaComplementoPagoDialogos)
#include "prueba_venta_facturacion_sat.moc"
