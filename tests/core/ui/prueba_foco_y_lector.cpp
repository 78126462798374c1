#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/lector_prueba.h"
#include "apoyo/prueba.h"
#include "core/escaner/entrada_lector_teclado.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/vigia_foco.h"
#include "marco/reloj.h"
#include "ventana_prueba.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

const QString kCodigo = QStringLiteral("7501000000036");
// Un código con las teclas que en el carrito restan y suman.
const QString kCodigoConSignos = QStringLiteral("NV-0005+1");

using Estado = EntradaLectorTeclado::EstadoVenta;
using Modo = EntradaLectorTeclado::ModoCodigo;

// Lo que la prueba abre sobre la ventana: qué tiene el foco al abrir y qué hace Enter.
enum class TipoDialogo {
    confirmacion,
    campoSinCodigos,
    hojaDeBotones,
    campoDeCodigos,
    campoDeCodigosSoloTexto
};

// Un diálogo del kit como los del cobro: una confirmación con su botón predeterminado, un
// formulario cuyo campo envía con Enter, una hoja de opciones (el foco en la primera) o un
// campo que toma códigos (la captura del lector, con su Enter; un SKU, solo el texto).
struct DialogoDePrueba {
    DialogoTarjeta* dialogo = nullptr;
    QLineEdit* campo = nullptr;
    int pulsados = 0;
};

std::unique_ptr<DialogoDePrueba> abrirDialogo(QWidget* ventana, TipoDialogo tipo) {
    auto r = std::make_unique<DialogoDePrueba>();
    auto* d = new DialogoTarjeta(ventana, 380);
    r->dialogo = d;
    auto* raw = r.get();
    if (tipo != TipoDialogo::confirmacion && tipo != TipoDialogo::hojaDeBotones) {
        r->campo = new QLineEdit(QStringLiteral("ANA"));
        r->campo->setObjectName(QStringLiteral("campo"));
        if (tipo == TipoDialogo::campoDeCodigos) EntradaLectorTeclado::marcarTomaCodigos(r->campo);
        if (tipo == TipoDialogo::campoDeCodigosSoloTexto)
            EntradaLectorTeclado::marcarTomaCodigos(r->campo, Modo::soloTexto);
        QObject::connect(r->campo, &QLineEdit::returnPressed, d, [raw] {
            ++raw->pulsados;
            raw->dialogo->cerrarCon(raw->campo->text());
        });
        d->columna()->addWidget(r->campo);
    }
    auto* boton = new QPushButton(QStringLiteral("Confirmar"));
    boton->setObjectName(QStringLiteral("confirmar"));
    boton->setProperty("tipo", QStringLiteral("lleno"));
    if (tipo == TipoDialogo::confirmacion) boton->setDefault(true);
    if (tipo == TipoDialogo::hojaDeBotones) boton->setFlat(true);
    QObject::connect(boton, &QPushButton::clicked, d, [raw] {
        ++raw->pulsados;
        raw->dialogo->cerrarCon(true);
    });
    d->columna()->addWidget(boton);
    d->show();
    return r;
}

// Un control que hace algo con cada tecla (como el carrito, donde "-" resta): anota lo que le
// llega, en su orden.
class ControlDeTeclas : public QWidget {
public:
    ControlDeTeclas() {
        setFocusPolicy(Qt::StrongFocus);
        setObjectName(QStringLiteral("controlDeTeclas"));
        setMinimumHeight(20);
    }
    QString recibidas;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        recibidas += e->key() == Qt::Key_Return ? QStringLiteral("⏎") : e->text();
        e->accept();
    }
};

} // namespace

class PruebaFocoYLector : public QObject {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    std::shared_ptr<RelojFalso> reloj_;
    std::unique_ptr<LectorInstalado> lector_;
    QStackedWidget* pila_ = nullptr;
    QWidget* paginaVenta_ = nullptr;
    QLineEdit* buscador_ = nullptr;
    QLineEdit* nota_ = nullptr;
    QLineEdit* monto_ = nullptr;
    QPushButton* boton_ = nullptr;
    ControlDeTeclas* teclas_ = nullptr;
    QWidget* paginaInicio_ = nullptr;
    QLineEdit* campoInicio_ = nullptr;
    QStringList entregados_;
    Estado estado_ = Estado::armando;

    QWindow* w() const { return ventana_->windowHandle(); }
    void escanear(const QString& codigo, Qt::Key final = Qt::Key_Return) {
        escanearEnVentana(w(), *reloj_, codigo, final);
    }
    // Teclea `texto` como una persona y luego Enter.
    void teclearYEnter(const QString& texto) {
        QVERIFY(teclearComoPersona(w(), *reloj_, texto));
        teclaDePersona(w(), *reloj_, Qt::Key_Return);
    }

    static bool focoVisible() {
        QWidget* f = QApplication::focusWidget();
        return f && f->isVisible() && !VigiaFoco::oculto(f);
    }

    void enfocar(QWidget* campo) {
        campo->setFocus();
        QTRY_VERIFY(campo->hasFocus());
    }

private Q_SLOTS:
    void init() {
        reloj_ = instalarRelojFalso();
        lector_ = std::make_unique<LectorInstalado>();
        VigiaFoco::instalar();
        ventana_ = abrirVentanaPrueba();
        entregados_.clear();
        estado_ = Estado::armando;
        // Dos páginas en una pila, como las pestañas del shell: Inicio con un campo cualquiera
        // y la venta con su buscador (receptor de códigos), una nota, un importe, un botón y un
        // control que usa cada tecla.
        pila_ = new QStackedWidget;
        paginaInicio_ = new QWidget;
        campoInicio_ = new QLineEdit(paginaInicio_);
        campoInicio_->setObjectName(QStringLiteral("campoInicio"));
        (new QVBoxLayout(paginaInicio_))->addWidget(campoInicio_);
        paginaVenta_ = new QWidget;
        auto* col = new QVBoxLayout(paginaVenta_);
        buscador_ = new QLineEdit;
        buscador_->setObjectName(QStringLiteral("buscador"));
        nota_ = new QLineEdit;
        nota_->setObjectName(QStringLiteral("nota"));
        monto_ = new QLineEdit(QStringLiteral("12.50"));
        monto_->setObjectName(QStringLiteral("monto"));
        monto_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        boton_ = new QPushButton(QStringLiteral("Cambiar vista"));
        teclas_ = new ControlDeTeclas;
        for (QWidget* x : std::initializer_list<QWidget*>{buscador_, nota_, monto_, boton_, teclas_})
            col->addWidget(x);
        EntradaLectorTeclado::Receptor r;
        r.entregar = [this](QString codigo) { entregados_ << codigo; };
        r.estado = [this] { return estado_; };
        EntradaLectorTeclado::ponerReceptor(buscador_, std::move(r));
        VigiaFoco::marcarCampoPrincipal(buscador_);
        pila_->addWidget(paginaInicio_);
        pila_->addWidget(paginaVenta_);
        ventana_->setCentralWidget(pila_);
        pila_->setCurrentWidget(paginaVenta_);
        QVERIFY(QTest::qWaitForWindowActive(ventana_.get()));
        QTRY_VERIFY(buscador_->isVisible());
    }
    void cleanup() {
        borrarDialogosPrueba();
        AppBanner::cerrarActual();
        if (auto* e = EntradaLectorTeclado::actual()) QVERIFY(e->pendientes().isEmpty());
        lector_.reset();
        ventana_.reset();
        Reloj::reemplazar(nullptr);
    }

    // La ráfaga de un lector (3 ms entre teclas), termine con Enter o con tabulador, no pulsa
    // nada en ningún diálogo ni deja nada en el campo donde cayó: queda guardada para la venta
    // y le llega al cerrarse el diálogo (Esc).
    void rafagaNuncaConfirmaEnUnDialogo_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("final");
        for (const auto& [nombre, tipo] : {std::pair{"confirmación", TipoDialogo::confirmacion},
                                           std::pair{"campo sin códigos", TipoDialogo::campoSinCodigos},
                                           std::pair{"hoja de botones", TipoDialogo::hojaDeBotones}}) {
            QTest::newRow((QByteArray(nombre) + ", Enter").constData()) << int(tipo) << int(Qt::Key_Return);
            QTest::newRow((QByteArray(nombre) + ", tabulador").constData()) << int(tipo) << int(Qt::Key_Tab);
        }
    }
    void rafagaNuncaConfirmaEnUnDialogo() {
        QFETCH(int, tipo);
        QFETCH(int, final);
        buscador_->setFocus();
        auto d = abrirDialogo(ventana_.get(), TipoDialogo(tipo));
        QPointer<DialogoTarjeta> dialogo = d->dialogo;
        QTRY_VERIFY(dialogo->isAncestorOf(QApplication::focusWidget()));
        QWidget* foco = QApplication::focusWidget();
        escanear(kCodigoConSignos, Qt::Key(final));
        QCOMPARE(d->pulsados, 0);
        QVERIFY(dialogo && dialogo->isVisible());
        QCOMPARE(QApplication::focusWidget(), foco);
        if (d->campo) QCOMPARE(d->campo->text(), QStringLiteral("ANA"));
        QCOMPARE(EntradaLectorTeclado::actual()->pendientes(), QStringList{kCodigoConSignos});
        QCOMPARE(mensajeDelAviso(), EntradaLectorTeclado::textoGuardado(kCodigoConSignos));
        QTest::keyClick(w(), Qt::Key_Escape);
        QTRY_COMPARE(entregados_, QStringList{kCodigoConSignos});
        QVERIFY(buscador_->hasFocus());
    }

    // Lo que teclea una persona (120 ms entre teclas) llega a su campo y su Enter pulsa lo de
    // siempre.
    void enterDeLaPersonaPulsaLoDeSiempre_data() {
        QTest::addColumn<int>("tipo");
        QTest::newRow("confirmación") << int(TipoDialogo::confirmacion);
        QTest::newRow("campo sin códigos") << int(TipoDialogo::campoSinCodigos);
        QTest::newRow("hoja de botones") << int(TipoDialogo::hojaDeBotones);
    }
    void enterDeLaPersonaPulsaLoDeSiempre() {
        QFETCH(int, tipo);
        auto d = abrirDialogo(ventana_.get(), TipoDialogo(tipo));
        QTRY_VERIFY(d->dialogo->isAncestorOf(QApplication::focusWidget()));
        QString escrito;
        if (QLineEdit* campo = d->campo)
            connect(campo, &QLineEdit::returnPressed, this, [&escrito, campo] { escrito = campo->text(); });
        teclearYEnter(QStringLiteral("1234"));
        QCOMPARE(d->pulsados, 1);
        if (d->campo) QCOMPARE(escrito, QStringLiteral("ANA1234"));
        QVERIFY(EntradaLectorTeclado::actual()->pendientes().isEmpty());
        QVERIFY(entregados_.isEmpty());
    }

    // Varios escaneos con el diálogo abierto llegan todos, en su orden.
    void variosEscaneosLleganEnOrden() {
        auto d = abrirDialogo(ventana_.get(), TipoDialogo::confirmacion);
        QTRY_VERIFY(d->dialogo->isAncestorOf(QApplication::focusWidget()));
        const QStringList codigos{QStringLiteral("7501000000036"), QStringLiteral("7502000000011"),
                                  QStringLiteral("7503000000022")};
        for (const QString& c : codigos)
            escanear(c);
        QCOMPARE(d->pulsados, 0);
        d->dialogo->cerrarCon({});
        QTRY_COMPARE(entregados_, codigos);
    }

    // Un campo que toma códigos recibe el código entero: la captura del lector con su Enter
    // (que la confirma), un SKU solo como texto; con cualquier final.
    void campoQueTomaCodigosRecibeElCodigoEntero_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("final");
        QTest::newRow("captura, Enter") << int(TipoDialogo::campoDeCodigos) << int(Qt::Key_Return);
        QTest::newRow("captura, tabulador") << int(TipoDialogo::campoDeCodigos) << int(Qt::Key_Tab);
        QTest::newRow("solo texto, Enter")
            << int(TipoDialogo::campoDeCodigosSoloTexto) << int(Qt::Key_Return);
        QTest::newRow("solo texto, tabulador")
            << int(TipoDialogo::campoDeCodigosSoloTexto) << int(Qt::Key_Tab);
    }
    void campoQueTomaCodigosRecibeElCodigoEntero() {
        QFETCH(int, tipo);
        QFETCH(int, final);
        auto d = abrirDialogo(ventana_.get(), TipoDialogo(tipo));
        QPointer<DialogoTarjeta> dialogo = d->dialogo;
        d->campo->clear();
        QTRY_VERIFY(d->campo->hasFocus());
        QString escrito;
        connect(d->campo, &QLineEdit::textChanged, this, [&escrito](const QString& t) { escrito = t; });
        escanear(kCodigoConSignos, Qt::Key(final));
        QCOMPARE(escrito, kCodigoConSignos);
        const bool conEnter = TipoDialogo(tipo) == TipoDialogo::campoDeCodigos;
        QCOMPARE(d->pulsados, conEnter ? 1 : 0);
        if (!conEnter) {
            QVERIFY(dialogo && dialogo->isVisible());
            QVERIFY(d->campo->hasFocus());
        }
        QVERIFY(entregados_.isEmpty());
    }

    // Con la venta a la vista y sin diálogo, lo escaneado en otro campo, sobre un botón o
    // sobre un control que usa cada tecla va a la venta, y ninguna de sus teclas llega a ese
    // control; lo que teclea una persona en esos mismos lugares llega, en su orden.
    void rafagaFueraDelBuscadorLlegaALaVenta_data() {
        QTest::addColumn<QString>("foco");
        QTest::addColumn<int>("final");
        for (const char* foco : {"nota", "boton", "teclas"}) {
            QTest::newRow((QByteArray(foco) + ", Enter").constData())
                << QString::fromLatin1(foco) << int(Qt::Key_Return);
            QTest::newRow((QByteArray(foco) + ", tabulador").constData())
                << QString::fromLatin1(foco) << int(Qt::Key_Tab);
        }
    }
    void rafagaFueraDelBuscadorLlegaALaVenta() {
        QFETCH(QString, foco);
        QFETCH(int, final);
        int clics = 0;
        connect(boton_, &QPushButton::clicked, this, [&clics] { ++clics; });
        QWidget* donde = foco == u"nota"    ? static_cast<QWidget*>(nota_)
                         : foco == u"boton" ? static_cast<QWidget*>(boton_)
                                            : teclas_;
        enfocar(donde);
        escanear(kCodigoConSignos, Qt::Key(final));
        QCOMPARE(entregados_, QStringList{kCodigoConSignos});
        QCOMPARE(nota_->text(), QString());
        QCOMPARE(teclas_->recibidas, QString());
        QCOMPARE(clics, 0);
        QVERIFY(buscador_->hasFocus());

        enfocar(donde);
        QVERIFY(teclearComoPersona(w(), *reloj_, QStringLiteral("a-b+ 2")));
        if (donde == nota_) QCOMPARE(nota_->text(), QStringLiteral("a-b+ 2"));
        if (donde == teclas_) QCOMPARE(teclas_->recibidas, QStringLiteral("a-b+ 2"));
        // El espacio de la persona sobre un botón lo pulsa, como siempre.
        if (donde == boton_) QCOMPARE(clics, 1);
        QCOMPARE(entregados_.size(), 1);
    }

    // Una tecla de la persona espera la pausa antes de llegar, y llega antes que la que sigue;
    // tres teclas rápidas y Enter no son un escaneo: llegan las cuatro, en su orden.
    void teclasDeLaPersonaLleganEnOrden() {
        enfocar(teclas_);
        reloj_->avanzarMs(1000);
        QTest::keyClick(w(), '-');
        QCOMPARE(teclas_->recibidas, QString());
        QCOMPARE(EntradaLectorTeclado::actual()->teclasRetenidas(), 2);
        reloj_->avanzarMs(kPausaPersonaMs);
        QTest::keyClick(w(), '+');
        QCOMPARE(teclas_->recibidas, QStringLiteral("-"));
        QVERIFY(teclearComoPersona(w(), *reloj_, QString()));
        QCOMPARE(teclas_->recibidas, QStringLiteral("-+"));

        teclas_->recibidas.clear();
        escanearEnVentana(w(), *reloj_, QStringLiteral("12-"));
        QCOMPARE(teclas_->recibidas, QStringLiteral("12-⏎"));
        QVERIFY(entregados_.isEmpty());
        // Una pausa de persona en medio parte la ráfaga: lo de antes era de la persona.
        teclas_->recibidas.clear();
        reloj_->avanzarMs(1000);
        for (const char c : {'7', '5', '0'}) {
            reloj_->avanzarMs(kPausaLectorMs);
            QTest::keyClick(w(), c);
        }
        reloj_->avanzarMs(kPausaPersonaMs);
        QTest::keyClick(w(), '1');
        reloj_->avanzarMs(kPausaLectorMs);
        QTest::keyClick(w(), Qt::Key_Return);
        QCOMPARE(teclas_->recibidas, QStringLiteral("7501⏎"));
        QVERIFY(entregados_.isEmpty());
    }

    // Un código con una tecla de AltGr (la "@" de un teclado en español, que en Windows llega
    // como Ctrl+Alt) sigue siendo una sola ráfaga; Ctrl+A de una persona, no.
    void altGrNoParteLaRafaga() {
        enfocar(teclas_);
        reloj_->avanzarMs(1000);
        for (const QChar c : QStringLiteral("CLI")) {
            reloj_->avanzarMs(kPausaLectorMs);
            QTest::keyClick(w(), c.toLatin1());
        }
        reloj_->avanzarMs(kPausaLectorMs);
        QTest::keyClick(w(), Qt::Key_At, Qt::ControlModifier | Qt::AltModifier);
        for (const QChar c : QStringLiteral("0042")) {
            reloj_->avanzarMs(kPausaLectorMs);
            QTest::keyClick(w(), c.toLatin1());
        }
        reloj_->avanzarMs(kPausaLectorMs);
        QTest::keyClick(w(), Qt::Key_Return);
        QCOMPARE(entregados_, QStringList{QStringLiteral("CLI@0042")});
        QCOMPARE(teclas_->recibidas, QString());

        enfocar(teclas_);
        reloj_->avanzarMs(1000);
        QTest::keyClick(w(), 'x');
        QTest::keyClick(w(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(teclas_->recibidas, QStringLiteral("xa"));
    }

    // Mientras la venta está ocupada (cargando) lo escaneado espera; al quedar libre llega.
    void ventaOcupadaRecibeAlQuedarLibre() {
        estado_ = Estado::ocupada;
        escanear(kCodigo);
        QVERIFY(entregados_.isEmpty());
        QCOMPARE(EntradaLectorTeclado::actual()->pendientes(), QStringList{kCodigo});
        estado_ = Estado::armando;
        EntradaLectorTeclado::actual()->entregarPendientes();
        QCOMPARE(entregados_, QStringList{kCodigo});
    }

    // Con la venta en cobro lo escaneado no se guarda para después: se rechaza con un aviso
    // que lo dice, tenga o no un diálogo encima; lo que esperaba a que se cerrara un diálogo
    // tampoco pasa a una venta que empezó a cobrarse.
    void ventaEnCobroRechazaElEscaneo_data() {
        QTest::addColumn<bool>("conDialogo");
        QTest::newRow("la pregunta de cobro abierta") << true;
        QTest::newRow("el alta de la venta en curso") << false;
    }
    void ventaEnCobroRechazaElEscaneo() {
        QFETCH(bool, conDialogo);
        std::unique_ptr<DialogoDePrueba> d;
        if (conDialogo) {
            d = abrirDialogo(ventana_.get(), TipoDialogo::confirmacion);
            QTRY_VERIFY(d->dialogo->isAncestorOf(QApplication::focusWidget()));
        }
        estado_ = Estado::cobrando;
        escanear(kCodigo);
        QCOMPARE(mensajeDelAviso(), EntradaLectorTeclado::textoCobrando(kCodigo));
        QVERIFY(EntradaLectorTeclado::actual()->pendientes().isEmpty());
        if (d) QCOMPARE(d->pulsados, 0);
        estado_ = Estado::armando;
        EntradaLectorTeclado::actual()->entregarPendientes();
        QVERIFY(entregados_.isEmpty());
        if (!d) return;
        // Guardado con el diálogo abierto, la venta empieza a cobrarse antes de recibirlo.
        escanear(kCodigo);
        QCOMPARE(EntradaLectorTeclado::actual()->pendientes(), QStringList{kCodigo});
        estado_ = Estado::cobrando;
        d->dialogo->cerrarCon({});
        QTRY_VERIFY(EntradaLectorTeclado::actual()->pendientes().isEmpty());
        QCOMPARE(mensajeDelAviso(), EntradaLectorTeclado::textoCobrando(kCodigo));
        QVERIFY(entregados_.isEmpty());
    }

    // Un campo de cifras nunca recibe un escaneo, haya venta a la vista o no: queda como
    // estaba y se dice por qué.
    void campoDeCifrasNuncaRecibeUnEscaneo_data() {
        QTest::addColumn<bool>("conVenta");
        QTest::addColumn<int>("final");
        QTest::newRow("con la venta, Enter") << true << int(Qt::Key_Return);
        QTest::newRow("con la venta, tabulador") << true << int(Qt::Key_Tab);
        QTest::newRow("sin venta, Enter") << false << int(Qt::Key_Return);
        QTest::newRow("sin venta, tabulador") << false << int(Qt::Key_Tab);
    }
    void campoDeCifrasNuncaRecibeUnEscaneo() {
        QFETCH(bool, conVenta);
        QFETCH(int, final);
        QLineEdit* monto = monto_;
        if (!conVenta) {
            pila_->setCurrentWidget(paginaInicio_);
            monto = new QLineEdit(QStringLiteral("12.50"), paginaInicio_);
            EntradaLectorTeclado::marcarCampoCifra(monto);
            paginaInicio_->layout()->addWidget(monto);
            monto->show();
        }
        int cambios = 0;
        connect(monto, &QLineEdit::textChanged, this, [&cambios] { ++cambios; });
        enfocar(monto);
        escanear(QStringLiteral("0150"), Qt::Key(final));
        QCOMPARE(monto->text(), QStringLiteral("12.50"));
        QCOMPARE(cambios, 0);
        QCOMPARE(mensajeDelAviso(), EntradaLectorTeclado::textoCampoCifra(QStringLiteral("0150")));
        QVERIFY(entregados_.isEmpty());
        QVERIFY(monto->hasFocus());
    }

    // Donde nada recibe códigos (otra pestaña, sin venta a la vista), la ráfaga se rechaza con
    // un aviso que nombra el código, sobre un botón o en un campo cualquiera: no pulsa nada ni
    // se escribe.
    void sinReceptorALaVistaSeRechazaConAviso() {
        pila_->setCurrentWidget(paginaInicio_);
        auto* boton = new QPushButton(QStringLiteral("Ir"), paginaInicio_);
        paginaInicio_->layout()->addWidget(boton);
        int clics = 0;
        connect(boton, &QPushButton::clicked, this, [&clics] { ++clics; });
        boton->show();
        enfocar(boton);
        escanear(kCodigo);
        QCOMPARE(clics, 0);
        QCOMPARE(mensajeDelAviso(), EntradaLectorTeclado::textoRechazo(kCodigo));

        int enviados = 0;
        connect(campoInicio_, &QLineEdit::returnPressed, this, [&enviados] { ++enviados; });
        enfocar(campoInicio_);
        AppBanner::cerrarActual();
        escanear(kCodigo, Qt::Key_Tab);
        QCOMPARE(campoInicio_->text(), QString());
        QCOMPARE(enviados, 0);
        QCOMPARE(mensajeDelAviso(), EntradaLectorTeclado::textoRechazo(kCodigo));
        QVERIFY(campoInicio_->hasFocus());
        QVERIFY(entregados_.isEmpty());
    }

    // Un campo de una página oculta que pide el foco (el buscador que se enfoca solo al
    // construirse) no se lo quita a lo que se ve; tras cada cambio de página el foco está en
    // algo visible, y lo tecleado no llega a la página de atrás.
    void focoNuncaEnUnaPaginaOculta() {
        pila_->setCurrentWidget(paginaInicio_);
        enfocar(campoInicio_);
        buscador_->setFocus();
        QVERIFY(campoInicio_->hasFocus());
        QApplication::focusWidget()->clearFocus();
        buscador_->setFocus();
        QVERIFY(focoVisible());
        teclearYEnter(QStringLiteral("HOLA"));
        QCOMPARE(buscador_->text(), QString());
        // Con un diálogo abierto, el foco sigue en el campo del diálogo donde se escribía.
        {
            auto d = abrirDialogo(ventana_.get(), TipoDialogo::campoSinCodigos);
            auto* segundo = new QLineEdit;
            d->dialogo->columna()->addWidget(segundo);
            segundo->show();
            enfocar(segundo);
            buscador_->setFocus();
            QVERIFY(segundo->hasFocus());
            d->dialogo->cerrarCon({});
        }
        for (QWidget* pagina : {paginaVenta_, paginaInicio_, paginaVenta_}) {
            pila_->setCurrentWidget(pagina);
            QVERIFY2(focoVisible(),
                     qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                            : QStringLiteral("(nada)")));
        }
    }

    // El campo principal toma el foco al volver su página a la vista y al cerrarse el último
    // diálogo, aunque el diálogo se abriera desde otro control.
    void campoPrincipalTomaElFoco() {
        pila_->setCurrentWidget(paginaInicio_);
        auto* fuera = new QPushButton(QStringLiteral("Crear"), ventana_.get());
        fuera->show();
        enfocar(fuera);
        pila_->setCurrentWidget(paginaVenta_);
        QVERIFY(buscador_->hasFocus());
        boton_->setFocus();
        auto d = abrirDialogo(ventana_.get(), TipoDialogo::confirmacion);
        QTRY_VERIFY(d->dialogo->isAncestorOf(QApplication::focusWidget()));
        d->dialogo->cerrarCon({});
        QVERIFY(buscador_->hasFocus());
        // Quien ya escribe en otro campo no pierde el foco cuando el buscador vuelve a
        // mostrarse (una parte de la página que se rehace).
        nota_->setFocus();
        buscador_->hide();
        buscador_->show();
        QVERIFY(nota_->hasFocus());
    }
};

NUVRA_PRUEBA(PruebaFocoYLector)
#include "prueba_foco_y_lector.moc"
