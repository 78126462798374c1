/*
 * Drives the label printing card in a real window, with the form data supplied by a callback and a
 * loopback printer instead of hardware. init builds a new registry, settings service, window and
 * card before a test or data row runs, and cleanup lets the print queue drain before tearing them
 * down. A test changes formulario_ or the printer configuration, presses the card's widgets by
 * object name, then checks the notice, the queue or the received bytes.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/impresora_loopback.h"
#include "apoyo/prueba.h"
#include "core/impresion/cola_impresion_service.h"
#include "core/impresion/tspl_etiqueta.h"
#include "core/settings/app_settings_service.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/etiquetas/tarjeta_imprimir_etiquetas.h"
#include "services/capacidades_service.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using pruebas::hastaQue;

class PruebaTarjetaImprimirEtiquetas : public QObject {
    Q_OBJECT

    AppSettingsService* ajustes_ = nullptr;
    std::unique_ptr<QMainWindow> ventana_;
    // Borrowed pointer: setCentralWidget gives the card to ventana_, so it dangles once cleanup
    // resets the window and until init assigns the next card.
    TarjetaImprimirEtiquetas* tarjeta_ = nullptr;
    // Lo que el formulario tiene escrito, sin guardar.
    DatosEtiquetaArticulo formulario_{QStringLiteral("Pinza de corte"),
                                      QStringLiteral("PIN-7"),
                                      QStringLiteral("750100"),
                                      89.5,
                                      1,
                                      std::nullopt};

    // Also registers the capabilities service, which is why the row without a service must not
    // call it.
    void capacidades(const QString& rol, const QStringList& codigos) {
        Json permisos = Json::array();
        for (const auto& c : codigos)
            permisos.push_back(c.toStdString());
        Registro::instancia().crear<CapacidadesService>().capacidades =
            AppCapacidades::desdeJson(Json{{"rol", rol.toStdString()}, {"permisos", permisos}});
    }
    // setText accepts text that a validator would refuse as keystrokes, so amounts like "x" reach
    // the check made on printing.
    void imprimirCon(const QString& cantidad) {
        tarjeta_->findChild<QLineEdit*>(QStringLiteral("cantidadEtiquetas"))->setText(cantidad);
        tarjeta_->findChild<QPushButton*>(QStringLiteral("imprimirEtiquetas"))->click();
    }
    // Looks the queue up without creating it; an unregistered queue counts as 0 jobs, which suits
    // tests rejected before anything is queued.
    static int trabajosEnCola() {
        auto* c = buscarSiExiste<ColaImpresionService>();
        return c ? int(c->trabajos.value().size()) : 0;
    }

private Q_SLOTS:
    void init() {
        pruebas::reiniciarEntorno();
        ajustes_ = &Registro::instancia().crear<AppSettingsService>();
        ventana_ = std::make_unique<QMainWindow>();
        // The callback returns a copy of formulario_ at the moment it is called, so edits made
        // after the card exists still count.
        tarjeta_ = new TarjetaImprimirEtiquetas([this] { return formulario_; });
        ventana_->setCentralWidget(tarjeta_);
        ventana_->resize(420, 300);
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    }
    void cleanup() {
        // A job still running could end against a destroyed card or service, so the queue must be
        // idle first. No queue at all also counts as idle.
        QVERIFY(hastaQue([] {
            auto* c = buscarSiExiste<ColaImpresionService>();
            return !c || c->pendientes() == 0;
        }));
        // The window goes first, so the card is destroyed while its services are still registered.
        ventana_.reset();
        Registro::instancia().limpiar();
    }

    void permitida_data() {
        QTest::addColumn<bool>("conServicio");
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<bool>("permitida");
        QTest::newRow("sin servicio de capacidades") << false << "" << QStringList{} << false;
        QTest::newRow("administrador") << true << "ADMINISTRADOR" << QStringList{} << true;
        // A non-administrator needs a relevant code: pag.ventas.crear alone is not enough, while
        // either code in the two rows below is.
        QTest::newRow("sin los tres códigos")
            << true << "VENDEDOR" << QStringList{"pag.ventas.crear"} << false;
        QTest::newRow("listar artículos")
            << true << "VENDEDOR" << QStringList{"pag.articulos.listar"} << true;
        QTest::newRow("etiquetas") << true << "VENDEDOR" << QStringList{"pag.articulos.etiquetas"} << true;
    }
    void permitida() {
        QFETCH(bool, conServicio);
        QFETCH(QString, rol);
        QFETCH(QStringList, codigos);
        QFETCH(bool, permitida);
        if (conServicio) capacidades(rol, codigos);
        QCOMPARE(TarjetaImprimirEtiquetas::permitida(), permitida);
    }

    void cantidadInvalida_data() {
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("aviso");
        const QString falta = QStringLiteral(u"Escribe cuántas etiquetas imprimir");
        QTest::newRow("cero") << "0" << falta;
        QTest::newRow("vacía") << "" << falta;
        QTest::newRow("texto") << "x" << falta;
        QTest::newRow("negativa") << "-2" << falta;
        // One above the limit; sinImpresoraAvisaElMotivo uses 500, which gets past this check.
        QTest::newRow("501") << "501" << QStringLiteral("Máximo 500 etiquetas a la vez");
    }
    void cantidadInvalida() {
        QFETCH(QString, cantidad);
        QFETCH(QString, aviso);
        // With a type and an IP set, the amount is the only reason left for refusing.
        ajustes_->configEtiquetas = ConfigImpresoraEtiquetas{}.copyWith([](auto& c) {
            c.tipo = QStringLiteral("RED");
            c.ip = QStringLiteral("127.0.0.1");
        });
        imprimirCon(cantidad);
        QCOMPARE(pruebas::tituloDelAviso(), QStringLiteral("Etiquetas"));
        QCOMPARE(pruebas::mensajeDelAviso(), aviso);
        QCOMPARE(trabajosEnCola(), 0);
    }

    // The amount 3 is valid and the test sets no printer, so the notice proves that the form is
    // checked before the printer.
    void sinNombreNiSkuSeRechazaPrimero() {
        formulario_.nombre = QStringLiteral("  ");
        formulario_.sku.clear();
        imprimirCon(QStringLiteral("3"));
        QCOMPARE(pruebas::mensajeDelAviso(), QStringLiteral("Escribe el nombre o el SKU primero"));
        QCOMPARE(trabajosEnCola(), 0);
    }

    // "10" y luego "Imprimir": diez etiquetas de lo escrito en el formulario, aunque no se
    // haya guardado; mientras imprime el botón no responde.
    void diezDeLoEscrito() {
        pruebas::ImpresoraLoopback impresora;
        ajustes_->configEtiquetas = ConfigImpresoraEtiquetas{}.copyWith([&](auto& c) {
            c.tipo = QStringLiteral("RED");
            c.ip = QStringLiteral("127.0.0.1");
            c.puerto = impresora.puerto();
        });
        formulario_.nombre = QStringLiteral("Pinza de punta");
        // The quick button only fills in the amount; printing takes the separate click below.
        tarjeta_->findChild<QPushButton*>(QStringLiteral("cantidadRapidaEtiquetas10"))->click();
        QCOMPARE(tarjeta_->findChild<QLineEdit*>(QStringLiteral("cantidadEtiquetas"))->text(),
                 QStringLiteral("10"));
        tarjeta_->findChild<QPushButton*>(QStringLiteral("imprimirEtiquetas"))->click();
        // Wait for the printer to see the connection closed: comparing earlier could catch half a
        // job.
        QVERIFY(hastaQue([&] { return impresora.cerradas() == 1; }));
        const auto trabajo = buscar<ColaImpresionService>().trabajos.value().first();
        QCOMPARE(trabajo->titulo, QStringLiteral("etiquetas_formulario"));
        // The expected bytes come from the same generator, so this checks which article, copies
        // and configuration the card passes, not the TSPL syntax.
        QCOMPARE(impresora.recibido(),
                 TsplEtiqueta::bloquesLote({formulario_.conCopias(10)}, ajustes_->configEtiquetas.value())
                     .first());
        // The card ends its own printing state separately from the connection, so the button is
        // checked only after this second wait.
        QVERIFY(hastaQue([this] { return !tarjeta_->imprimiendo(); }));
        QVERIFY(tarjeta_->findChild<QPushButton*>(QStringLiteral("imprimirEtiquetas"))->isEnabled());
    }

    void sinImpresoraAvisaElMotivo() {
        // A network printer without an IP: the notice joins the card's prefix with the reason.
        ajustes_->configEtiquetas =
            ConfigImpresoraEtiquetas{}.copyWith([](auto& c) { c.tipo = QStringLiteral("RED"); });
        imprimirCon(QStringLiteral("500"));
        QVERIFY(hastaQue([this] { return !tarjeta_->imprimiendo(); }));
        QCOMPARE(pruebas::mensajeDelAviso(),
                 QStringLiteral(
                     "No se pudieron imprimir: Configura la IP de la impresora de etiquetas en Impresoras."));
        QVERIFY(tarjeta_->findChild<QPushButton*>(QStringLiteral("imprimirEtiquetas"))->isEnabled());
    }
};

NUVRA_PRUEBA(PruebaTarjetaImprimirEtiquetas)
#include "prueba_tarjeta_imprimir_etiquetas.moc"
