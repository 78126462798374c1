#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/lector_prueba.h"
#include "apoyo/prueba.h"
#include "core/escaner/entrada_lector_teclado.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/ventana_prueba.h"
#include "core/ui/vigia_foco.h"
#include "marco/lanzar.h"
#include "marco/reloj.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/ventas/crear_venta/crear_venta_pantalla.h"
#include "modulos/ventas/crear_venta/lista_gestos_carrito.h"
#include "montaje_editor.h"
#include "services/api_articulo_service.h"
#include "services/api_kit_service.h"
#include "services/api_precarga_service.h"
#include "services/capacidades_service.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

const QString kCodigoHdmi = QStringLiteral("7501000000036");
const QString kCodigoDesconocido = QStringLiteral("7509999999994");

Json articuloLector(qint64 id, const std::string& nombre, const std::string& sku, double precio,
                    const std::string& barras = {}) {
    Json a{{"idArticulo", id}, {"nombre", nombre}, {"sku", sku}, {"precioVenta", precio}};
    if (!barras.empty()) a["codigoBarras"] = barras;
    return a;
}

// El catálogo: lo que ya está en el carrito (Foco LED, cantidad 1, donde "−" lo quitaría) y lo
// que se escanea: códigos con "-", con "+" y de puras cifras.
Json catalogoLector() {
    return Json::array(
        {articuloLector(2, "Cable HDMI", "HDMI-2", 80, "7501000000036"),
         articuloLector(3, "Foco LED", "F-1", 25), articuloLector(5, "Nivel de burbuja", "NV-0005", 49.07),
         articuloLector(6, "Taquete", "TQ+12", 3.5), articuloLector(7, "Clavo", "0150", 1.25)});
}

qint64 idDeCodigo(const QString& codigo) {
    if (codigo == u"NV-0005") return 5;
    if (codigo == u"TQ+12") return 6;
    if (codigo == u"0150") return 7;
    if (codigo == kCodigoHdmi) return 2;
    return 0;
}

Json documentoLector(qint64 id, const char* folio, const char* tipo) {
    return Json{{"idVenta", id},          {"folio", folio},
                {"tipoDocumento", tipo},  {"estadoDocumento", "ABIERTA"},
                {"formaPago", "CONTADO"}, {"total", 25}};
}

} // namespace

// El editor de ventas con un lector de teclado: cada escaneo es un solo evento que llega solo
// a la venta que se arma (o se rechaza con un aviso), con el foco donde esté; el teclado llega
// a todo lo que se ve.
class PruebaCrearVentaLector : public QObject, protected MontajeEditor {
    Q_OBJECT

    CrearVentaController* c_ = nullptr;
    std::unique_ptr<QMainWindow> ventana_;
    std::shared_ptr<RelojFalso> reloj_;
    std::unique_ptr<LectorInstalado> lector_;
    CrearVentaPantalla* p_ = nullptr;
    QPushButton* barraAbajo_ = nullptr;

    QWindow* w() const { return ventana_->windowHandle(); }
    QLineEdit* buscador() const { return p_->findChild<QLineEdit*>(QStringLiteral("busquedaArticuloVenta")); }
    ListaGestosCarrito* carrito() const {
        return p_->findChild<ListaGestosCarrito*>(QStringLiteral("listaCarritoTarjetas"));
    }

    double cantidadDe(qint64 idArticulo) const {
        for (const auto& l : c_->lineas().value())
            if (l.idArticulo == idArticulo) return l.cantidad;
        return 0;
    }

    int postsRecibidos() const {
        int n = 0;
        for (const auto& p : backend_->peticiones())
            if (p.metodo == u"POST") ++n;
        return n;
    }

    // El diálogo de más arriba cuando tiene ese nombre (o contiene un widget con él).
    static bool dialogoArriba(const char* nombre) {
        DialogoKit* tope = DialogoKit::tope();
        const QString n = QString::fromLatin1(nombre);
        return tope && (tope->objectName() == n || tope->findChild<QWidget*>(n));
    }
    template <class T> static T* enDialogo(const char* nombre) {
        DialogoKit* tope = DialogoKit::tope();
        return tope ? tope->findChild<T*>(QString::fromLatin1(nombre)) : nullptr;
    }

    void abrirEditor(int ancho, int alto) {
        ventana_ = abrirVentanaPrueba(ancho, alto);
        // El editor con una barra abajo, como la del shell.
        auto* marco = new QWidget;
        auto* col = new QVBoxLayout(marco);
        p_ = new CrearVentaPantalla(true);
        col->addWidget(p_, 1);
        barraAbajo_ = new QPushButton(QStringLiteral("Crear"));
        barraAbajo_->setObjectName(QStringLiteral("barraAbajo"));
        col->addWidget(barraAbajo_);
        ventana_->setCentralWidget(marco);
        QVERIFY(QTest::qWaitForWindowActive(ventana_.get()));
        QTRY_VERIFY(buscador() && buscador()->hasFocus());
    }

    // Pide cobrar con F2 y espera la pregunta; con `hastaFormaPago`, la confirma y espera la forma.
    void abrirCobro(bool hastaFormaPago) {
        teclaDePersona(w(), *reloj_, Qt::Key_F2);
        QTRY_VERIFY(dialogoArriba("confirmarTipoPagoVenta"));
        if (!hastaFormaPago) return;
        enDialogo<QPushButton>("confirmarPreguntaCobro")->click();
        QTRY_VERIFY(dialogoArriba("formaPagoVentaCuerpo"));
    }

    void servidorVende(int retrasoAltaMs = 0) {
        backend_->responder(
            "POST", "/ventas/cotizar",
            RespuestaFalsa::json(200, documentoLector(31, "V-31", "COTIZACION")).conRetraso(retrasoAltaMs));
        backend_->responder("POST", "/ventas/31/confirmar", 200, documentoLector(31, "V-31", "VENTA"));
        backend_->responder("GET", "/ventas/31/ticket", 404);
    }

private Q_SLOTS:
    void init() {
        montarBase();
        registrarServiciosEditor();
        servicio<ApiArticuloService>();
        servicio<ApiKitService>();
        servicio<ApiPrecargaService>();
        servicio<BusquedaArticulosService>();
        Registro::instancia().crear<CapacidadesService>().capacidades =
            AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        backend_->responder("GET", "/articulos", 200, catalogoLector());
        backend_->responder("GET", "/kits", 200, Json::array());
        backend_->responderCon("GET", "/articulos/resolver-escaneo", [](const PeticionRecibida& p) {
            const QString codigo = p.parametro(QStringLiteral("codigoEscaneado"));
            for (const Json& a : catalogoLector())
                if (idDeCodigo(codigo) == a["idArticulo"].get<qint64>())
                    return RespuestaFalsa::json(200, Json{{"via", "clave"}, {"articulos", Json::array({a})}});
            return RespuestaFalsa::json(200, Json{{"via", "ninguno"}, {"articulos", Json::array()}});
        });
        reloj_ = instalarRelojFalso();
        lector_ = std::make_unique<LectorInstalado>();
        VigiaFoco::instalar();
        c_ = &crearEditor();
        c_->pasosCobro.abrirCajon = [] {};
        QVERIFY(hastaQue([&] { return !c_->cargando.value() && c_->catalogo.value().size() == 5; }));
        c_->lineasService().asignarLineas({lineaEditor(3, QStringLiteral("Foco LED"), 25, 1)});
    }
    void cleanup() {
        borrarDialogosPrueba();
        EnlacesArticulos::limpiar();
        AppBanner::cerrarActual();
        p_ = nullptr;
        c_ = nullptr;
        ventana_.reset();
        lector_.reset();
        Reloj::reemplazar(nullptr);
        desmontarBackend();
    }

    // Con el foco en el buscador, en un renglón del carrito (donde "−" lo quitaría y "+" le
    // sumaría), en un botón del documento, en la cantidad de un renglón, en la pregunta de cobro
    // o en la forma de pago; termine con Enter o con tabulador; con "-", "+" o solo cifras: el
    // código llega entero a la venta que se arma, o se rechaza con un aviso que dice por qué,
    // y ninguna de sus teclas mueve el carrito, pulsa un botón ni manda nada al servidor.
    void cadaEscaneoVaSoloALaVenta_data() {
        QTest::addColumn<QString>("lugar");
        QTest::addColumn<int>("final");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("destino");
        const QList<std::pair<const char*, const char*>> lugares{{"buscador", "venta"},
                                                                 {"renglon", "venta"},
                                                                 {"boton", "venta"},
                                                                 {"cantidad", "rechazo cifra"},
                                                                 {"confirmacion", "rechazo cobro"},
                                                                 {"formaPago", "rechazo cobro"}};
        for (const auto& [lugar, destino] : lugares)
            for (const auto& [nombreFinal, final] :
                 {std::pair{"Enter", Qt::Key_Return}, std::pair{"tab", Qt::Key_Tab}})
                for (const char* codigo : {"NV-0005", "TQ+12", "0150"})
                    QTest::newRow(
                        QStringLiteral("%1, %2, %3").arg(lugar, nombreFinal, codigo).toUtf8().constData())
                        << QString::fromLatin1(lugar) << int(final) << QString::fromLatin1(codigo)
                        << QString::fromLatin1(destino);
    }
    void cadaEscaneoVaSoloALaVenta() {
        QFETCH(QString, lugar);
        QFETCH(int, final);
        QFETCH(QString, codigo);
        QFETCH(QString, destino);
        abrirEditor(1366, 768);
        QLineEdit* cantidad = nullptr;
        if (lugar == u"renglon") {
            ListaGestosCarrito* lista = carrito();
            lista->setFocus();
            lista->setCurrentIndex(lista->model()->index(0, 0));
            QTRY_VERIFY(lista->hasFocus());
        } else if (lugar == u"boton") {
            auto* cotizar = p_->findChild<QPushButton*>(QStringLiteral("generarCotizacion"));
            cotizar->setFocus();
            QTRY_VERIFY(cotizar->hasFocus());
        } else if (lugar == u"cantidad") {
            lanzar(c_->abrirEditorCantidadLineaDocumento(0));
            QTRY_VERIFY((cantidad = enDialogo<QLineEdit>("cantidad")) && cantidad->hasFocus());
        } else if (lugar != u"buscador") {
            abrirCobro(lugar == u"formaPago");
        }
        DialogoKit* abierto = DialogoKit::tope();
        escanearEnVentana(w(), *reloj_, codigo, Qt::Key(final));
        QCOMPARE(DialogoKit::tope(), abierto);
        QCOMPARE(postsRecibidos(), 0);
        if (destino == u"venta") {
            QTRY_COMPARE(cantidadDe(idDeCodigo(codigo)), 1.0);
            QCOMPARE(c_->lineas().value().size(), 2);
            QVERIFY(buscador()->hasFocus());
        } else {
            QCoreApplication::processEvents();
            QCOMPARE(mensajeDelAviso(), destino == u"rechazo cifra"
                                            ? EntradaLectorTeclado::textoCampoCifra(codigo)
                                            : EntradaLectorTeclado::textoCobrando(codigo));
            QCOMPARE(c_->lineas().value().size(), 1);
            if (cantidad) QCOMPARE(cantidad->text(), QStringLiteral("1"));
            QTest::keyClick(w(), Qt::Key_Escape);
            QTRY_VERIFY(!DialogoKit::tope());
            QVERIFY(!c_->cobrando.value());
            QCOMPARE(c_->lineas().value().size(), 1);
        }
        QCOMPARE(cantidadDe(3), 1.0);
        QCOMPARE(c_->busquedaController().texto(), QString());
        QVERIFY(EntradaLectorTeclado::actual()->pendientes().isEmpty());
        QCOMPARE(postsRecibidos(), 0);
    }

    // Escaneado con la pregunta de cobro, con la forma de pago o con el alta de la venta en
    // camino al servidor: el código se rechaza con su aviso, la venta registrada lleva solo lo
    // que tenía y la venta siguiente empieza vacía; lo que se escanea después sí llega a ella.
    void escaneoDuranteElCobroNoLlegaALaVentaSiguiente_data() {
        QTest::addColumn<QString>("momento");
        QTest::newRow("VENTA DE CONTADO") << "confirmacion";
        QTest::newRow("Forma de pago") << "formaPago";
        QTest::newRow("alta en camino") << "alta";
        QTest::newRow("alta en camino, tecleado con Enter") << "tecleado";
    }
    void escaneoDuranteElCobroNoLlegaALaVentaSiguiente() {
        QFETCH(QString, momento);
        servidorVende(50);
        abrirEditor(1366, 768);
        const QString codigo = QStringLiteral("NV-0005");
        abrirCobro(false);
        if (momento == u"confirmacion") escanearEnVentana(w(), *reloj_, codigo);
        enDialogo<QPushButton>("confirmarPreguntaCobro")->click();
        QTRY_VERIFY(dialogoArriba("formaPagoVentaCuerpo"));
        if (momento == u"formaPago") escanearEnVentana(w(), *reloj_, codigo);
        enDialogo<QPushButton>("continuarFormaPago")->click();
        if (momento == u"alta" || momento == u"tecleado") {
            QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/ventas/cotizar") == 1; }));
            QVERIFY(!DialogoKit::tope());
            QVERIFY(c_->cobrando.value());
            if (momento == u"alta") {
                escanearEnVentana(w(), *reloj_, codigo);
            } else {
                // Tecla por tecla al buscador, sin girar el ciclo: el alta sigue en camino.
                QVERIFY(buscador()->hasFocus());
                for (const QChar ch : codigo) {
                    reloj_->avanzarMs(kPausaPersonaMs);
                    QTest::keyClick(buscador(), ch.toLatin1());
                }
                reloj_->avanzarMs(kPausaPersonaMs);
                QTest::keyClick(buscador(), Qt::Key_Return);
                QCOMPARE(buscador()->text(), codigo);
            }
            QCOMPARE(c_->lineas().value().size(), 1);
        }
        QTRY_COMPARE(mensajeDelAviso(), momento == u"tecleado"
                                            ? QStringLiteral(u"No se agregó Nivel de burbuja: la venta se está cobrando.")
                                            : EntradaLectorTeclado::textoCobrando(codigo));
        QVERIFY(EntradaLectorTeclado::actual()->pendientes().isEmpty());

        QTRY_VERIFY(!c_->cobrando.value());
        const auto altas = backend_->peticiones("POST", "/ventas/cotizar");
        QCOMPARE(altas.size(), 1);
        const Json items = altas.first().json()["items"];
        QCOMPARE(int(items.size()), 1);
        QCOMPARE(items[0]["idArticulo"].get<qint64>(), 3);
        QVERIFY(c_->lineas().value().isEmpty());
        QTRY_VERIFY(buscador()->hasFocus());
        escanearEnVentana(w(), *reloj_, codigo);
        QTRY_COMPARE(cantidadDe(5), 1.0);
        QCOMPARE(c_->lineas().value().size(), 1);
    }

    // Esc en «Artículo no encontrado» deja el buscador vacío, llegara el código escaneado o
    // tecleado con Enter: lo siguiente que se escanea se agrega solo, no pegado al anterior.
    void escEnNoEncontradoVaciaElBuscador_data() {
        QTest::addColumn<bool>("tecleado");
        QTest::newRow("escaneado") << false;
        QTest::newRow("tecleado") << true;
    }
    void escEnNoEncontradoVaciaElBuscador() {
        QFETCH(bool, tecleado);
        abrirEditor(1366, 768);
        if (tecleado) {
            QVERIFY(teclearComoPersona(w(), *reloj_, kCodigoDesconocido));
            QCOMPARE(buscador()->text(), kCodigoDesconocido);
            teclaDePersona(w(), *reloj_, Qt::Key_Return);
        } else {
            escanearEnVentana(w(), *reloj_, kCodigoDesconocido);
        }
        QTRY_VERIFY(dialogoArriba("dialogoArticuloNoEncontrado"));
        QTest::keyClick(w(), Qt::Key_Escape);
        QTRY_VERIFY(!DialogoKit::tope());
        QTRY_COMPARE(buscador()->text(), QString());
        QCOMPARE(c_->busquedaController().texto(), QString());
        escanearEnVentana(w(), *reloj_, kCodigoHdmi);
        QTRY_COMPARE(cantidadDe(2), 1.0);
        QVERIFY(!DialogoKit::tope());
    }

    // Con 30 renglones, ↑/↓ llevan el foco de renglón en renglón y la vista lo sigue: el
    // renglón enfocado siempre se ve, en el escritorio (el carrito se desplaza solo) y en una
    // ventana angosta (se desplaza la página). Si lo que se corre es la vista, el foco pasa a un
    // renglón a la vista, y "−" resta a ese.
    void elRenglonEnfocadoSiempreSeVe_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("alto");
        QTest::newRow("escritorio 1280x720") << 1280 << 720;
        QTest::newRow("angosta 420x700") << 420 << 700;
    }
    void elRenglonEnfocadoSiempreSeVe() {
        QFETCH(int, ancho);
        QFETCH(int, alto);
        QList<VentaLinea> lineas;
        for (int i = 1; i <= 30; ++i)
            lineas << lineaEditor(100 + i, QStringLiteral("Tornillo %1").arg(i), 10 + i, 2);
        c_->lineasService().asignarLineas(lineas);
        abrirEditor(ancho, alto);
        ListaGestosCarrito* lista = carrito();
        lista->setFocus();
        lista->setCurrentIndex(lista->model()->index(0, 0));
        QTRY_VERIFY(lista->hasFocus());
        for (int i = 1; i < 30; ++i) {
            QTest::keyClick(w(), Qt::Key_Down);
            QCOMPARE(lista->currentIndex().row(), i);
            QVERIFY2(lista->renglonALaVista(i), qPrintable(QStringLiteral("renglón %1").arg(i)));
        }
        for (int i = 28; i >= 0; --i) {
            QTest::keyClick(w(), Qt::Key_Up);
            QVERIFY2(lista->renglonALaVista(lista->currentIndex().row()), qPrintable(QString::number(i)));
        }
        QCOMPARE(lista->currentIndex().row(), 0);
        // La vista se va al último renglón (la rueda, la barra): el foco no se queda en el primero.
        if (lista->desplazable()) {
            lista->verticalScrollBar()->setValue(lista->verticalScrollBar()->maximum());
        } else {
            QScrollArea* pagina = nullptr;
            for (QWidget* x = lista->parentWidget(); x && !pagina; x = x->parentWidget())
                pagina = qobject_cast<QScrollArea*>(x);
            const QRect ultimo = lista->visualRect(lista->model()->index(29, 0));
            const QPoint centro = lista->viewport()->mapTo(pagina->widget(), ultimo.center());
            pagina->ensureVisible(centro.x(), centro.y(), 0, ultimo.height());
        }
        QVERIFY(!lista->renglonALaVista(0));
        const int enfocado = lista->currentIndex().row();
        QVERIFY(enfocado > 0);
        QVERIFY(lista->renglonALaVista(enfocado));
        QVERIFY(teclearComoPersona(w(), *reloj_, QStringLiteral("-")));
        QCOMPARE(c_->lineas().value().at(enfocado).cantidad, 1.0);
        QCOMPARE(c_->lineas().value().at(0).cantidad, 2.0);
        QCOMPARE(c_->lineas().value().size(), 30);
    }

    // "Pago" (contado o crédito) se alcanza con el teclado: Alt+P lo enfoca y lo deja a la
    // vista aunque quede al fondo de la columna, y ↓ elige crédito.
    void pagoSeAlcanzaConElTeclado() {
        c_->nombreClienteController().ponerTexto(QStringLiteral("JUAN PEREZ"));
        c_->idClienteController().ponerTexto(QStringLiteral("42"));
        c_->limiteCredito = 5000;
        c_->creditoDisponible = 5000;
        abrirEditor(1366, 640);
        auto* pago = p_->findChild<QComboBox*>(QStringLiteral("formaPagoCliente"));
        QTRY_VERIFY(pago && pago->isVisibleTo(p_));
        QTest::keyClick(w(), Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(pago->hasFocus());
        QScrollArea* columna = nullptr;
        for (QWidget* x = pago->parentWidget(); x && !columna; x = x->parentWidget())
            columna = qobject_cast<QScrollArea*>(x);
        QVERIFY(columna);
        const QRect enVista(pago->mapTo(columna->viewport(), QPoint(0, 0)), pago->size());
        QVERIFY2(columna->viewport()->rect().contains(enVista),
                 qPrintable(QStringLiteral("%1,%2").arg(enVista.y()).arg(enVista.bottom())));
        QTest::keyClick(w(), Qt::Key_Down);
        QTRY_COMPARE(c_->formaPago.value(), FormaPagoVenta::credito);
    }
};

NUVRA_PRUEBA(PruebaCrearVentaLector)
#include "prueba_crear_venta_lector.moc"
