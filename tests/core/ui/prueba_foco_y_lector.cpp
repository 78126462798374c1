#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/escaner/entrada_lector_teclado.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/vigia_foco.h"
#include "marco/reloj.h"
#include "ventana_prueba.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

constexpr int kPausaLector = 3;
constexpr int kPausaPersona = 150;
const QString kCodigo = QStringLiteral("7501000000036");

// Lo que la prueba abre sobre la ventana: qué tiene el foco al abrir y qué hace Enter.
enum class TipoDialogo { confirmacion, campoSinCodigos, hojaDeBotones, campoDeCodigos };

// Un diálogo del kit como los del cobro: una confirmación con su botón predeterminado, un
// formulario cuyo campo envía con Enter, una hoja de opciones (el foco en la primera) o la
// captura del lector.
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
    if (tipo == TipoDialogo::campoSinCodigos || tipo == TipoDialogo::campoDeCodigos) {
        r->campo = new QLineEdit(QStringLiteral("ANA"));
        r->campo->setObjectName(QStringLiteral("campo"));
        if (tipo == TipoDialogo::campoDeCodigos) EntradaLectorTeclado::marcarTomaCodigos(r->campo);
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

} // namespace

class PruebaFocoYLector : public QObject {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    std::shared_ptr<RelojFalso> reloj_;
    QStackedWidget* pila_ = nullptr;
    QWidget* paginaVenta_ = nullptr;
    QLineEdit* buscador_ = nullptr;
    QLineEdit* nota_ = nullptr;
    QPushButton* boton_ = nullptr;
    QWidget* paginaInicio_ = nullptr;
    QLineEdit* campoInicio_ = nullptr;
    QStringList entregados_;
    bool libre_ = true;

    // Teclea `texto` donde esté el foco con `pausaMs` entre tecla y tecla, y luego Enter.
    void teclear(const QString& texto, int pausaMs) {
        QWindow* w = ventana_->windowHandle();
        for (const QChar c : texto) {
            reloj_->avanzarMs(pausaMs);
            QTest::keyClick(w, c.toLatin1());
        }
        reloj_->avanzarMs(pausaMs);
        QTest::keyClick(w, Qt::Key_Return);
    }

    static bool focoVisible() {
        QWidget* f = QApplication::focusWidget();
        return f && f->isVisible() && !VigiaFoco::oculto(f);
    }

private Q_SLOTS:
    void init() {
        reloj_ = instalarRelojFalso();
        EntradaLectorTeclado::instalar();
        VigiaFoco::instalar();
        ventana_ = abrirVentanaPrueba();
        entregados_.clear();
        libre_ = true;
        // Dos páginas en una pila, como las pestañas del shell: Inicio con un campo cualquiera
        // y la venta con su buscador (receptor de códigos), una nota y un botón.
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
        boton_ = new QPushButton(QStringLiteral("Cambiar vista"));
        col->addWidget(buscador_);
        col->addWidget(nota_);
        col->addWidget(boton_);
        EntradaLectorTeclado::Receptor r;
        r.entregar = [this](QStringList codigos) { entregados_ << codigos; };
        r.libre = [this] { return libre_; };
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
        ventana_.reset();
        Reloj::reemplazar(nullptr);
        if (auto* e = EntradaLectorTeclado::actual()) QVERIFY(e->pendientes().isEmpty());
    }

    // La ráfaga de un lector (3 ms entre teclas) no pulsa nada en ningún diálogo, no deja sus
    // dígitos en el campo donde cayó y queda guardada para el buscador; el Enter de una
    // persona (150 ms entre teclas) pulsa lo de siempre.
    void rafagaNuncaConfirmaEnUnDialogo_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("pausa");
        QTest::newRow("confirmación, lector") << int(TipoDialogo::confirmacion) << kPausaLector;
        QTest::newRow("confirmación, persona") << int(TipoDialogo::confirmacion) << kPausaPersona;
        QTest::newRow("campo sin códigos, lector") << int(TipoDialogo::campoSinCodigos) << kPausaLector;
        QTest::newRow("campo sin códigos, persona") << int(TipoDialogo::campoSinCodigos) << kPausaPersona;
        QTest::newRow("hoja de botones, lector") << int(TipoDialogo::hojaDeBotones) << kPausaLector;
        QTest::newRow("hoja de botones, persona") << int(TipoDialogo::hojaDeBotones) << kPausaPersona;
    }
    void rafagaNuncaConfirmaEnUnDialogo() {
        QFETCH(int, tipo);
        QFETCH(int, pausa);
        buscador_->setFocus();
        auto d = abrirDialogo(ventana_.get(), TipoDialogo(tipo));
        QPointer<DialogoTarjeta> dialogo = d->dialogo;
        QTRY_VERIFY(dialogo->isAncestorOf(QApplication::focusWidget()));
        teclear(kCodigo, pausa);
        if (pausa == kPausaPersona) {
            QCOMPARE(d->pulsados, 1);
            QVERIFY(EntradaLectorTeclado::actual()->pendientes().isEmpty());
            return;
        }
        QCOMPARE(d->pulsados, 0);
        QVERIFY(dialogo && dialogo->isVisible());
        if (d->campo) QCOMPARE(d->campo->text(), QStringLiteral("ANA"));
        QCOMPARE(EntradaLectorTeclado::actual()->pendientes(), QStringList{kCodigo});
        QVERIFY(mensajeDelAviso().contains(kCodigo));
        // Al cerrarse el diálogo (Esc), el código llega al buscador, que se queda con el foco.
        QTest::keyClick(ventana_->windowHandle(), Qt::Key_Escape);
        QTRY_COMPARE(entregados_, QStringList{kCodigo});
        QVERIFY(buscador_->hasFocus());
    }

    // Varios escaneos con el diálogo abierto llegan todos, en su orden.
    void variosEscaneosLleganEnOrden() {
        auto d = abrirDialogo(ventana_.get(), TipoDialogo::confirmacion);
        QTRY_VERIFY(d->dialogo->isAncestorOf(QApplication::focusWidget()));
        const QStringList codigos{QStringLiteral("7501000000036"), QStringLiteral("7502000000011"),
                                  QStringLiteral("7503000000022")};
        for (const QString& c : codigos) {
            reloj_->avanzarMs(800);
            teclear(c, kPausaLector);
        }
        QCOMPARE(d->pulsados, 0);
        d->dialogo->cerrarCon({});
        QTRY_COMPARE(entregados_, codigos);
    }

    // La captura del lector (un campo que toma códigos) recibe la ráfaga y su Enter.
    void campoQueTomaCodigosRecibeLaRafaga() {
        auto d = abrirDialogo(ventana_.get(), TipoDialogo::campoDeCodigos);
        d->campo->clear();
        QTRY_VERIFY(d->campo->hasFocus());
        teclear(kCodigo, kPausaLector);
        QCOMPARE(d->pulsados, 1);
        QCOMPARE(d->campo->text(), kCodigo);
        QVERIFY(entregados_.isEmpty());
    }

    // Con el editor a la vista y sin diálogo, lo escaneado en otro campo o sobre un botón va
    // al buscador; lo que teclea una persona en ese campo se queda en él.
    void rafagaFueraDelBuscadorLlegaAlBuscador_data() {
        QTest::addColumn<bool>("enBoton");
        QTest::newRow("campo de nota") << false;
        QTest::newRow("botón") << true;
    }
    void rafagaFueraDelBuscadorLlegaAlBuscador() {
        QFETCH(bool, enBoton);
        int clics = 0;
        connect(boton_, &QPushButton::clicked, this, [&clics] { ++clics; });
        QWidget* foco = enBoton ? static_cast<QWidget*>(boton_) : nota_;
        foco->setFocus();
        QTRY_VERIFY(foco->hasFocus());
        teclear(kCodigo, kPausaLector);
        QCOMPARE(entregados_, QStringList{kCodigo});
        QCOMPARE(nota_->text(), QString());
        QCOMPARE(clics, 0);
        QVERIFY(buscador_->hasFocus());
        nota_->setFocus();
        teclear(QStringLiteral("PAGA MANANA"), kPausaPersona);
        QCOMPARE(nota_->text(), QStringLiteral("PAGA MANANA"));
        QCOMPARE(entregados_.size(), 1);
    }

    // Mientras el receptor está ocupado (cobrando) lo escaneado espera; al quedar libre llega.
    void receptorOcupadoRecibeAlQuedarLibre() {
        libre_ = false;
        auto d = abrirDialogo(ventana_.get(), TipoDialogo::confirmacion);
        QTRY_VERIFY(d->dialogo->isAncestorOf(QApplication::focusWidget()));
        teclear(kCodigo, kPausaLector);
        d->dialogo->cerrarCon({});
        QTRY_VERIFY(!d->dialogo || !d->dialogo->isVisible());
        QCoreApplication::processEvents();
        QVERIFY(entregados_.isEmpty());
        QCOMPARE(EntradaLectorTeclado::actual()->pendientes(), QStringList{kCodigo});
        libre_ = true;
        EntradaLectorTeclado::actual()->entregarPendientes();
        QCOMPARE(entregados_, QStringList{kCodigo});
    }

    // Donde nada recibe códigos (otra pestaña, sin buscador a la vista), la ráfaga se rechaza
    // con un aviso que nombra el código; un campo de texto cualquiera fuera de un diálogo se
    // queda con lo suyo, como siempre.
    void sinReceptorALaVistaSeRechazaConAviso() {
        pila_->setCurrentWidget(paginaInicio_);
        auto* boton = new QPushButton(QStringLiteral("Ir"), paginaInicio_);
        paginaInicio_->layout()->addWidget(boton);
        int clics = 0;
        connect(boton, &QPushButton::clicked, this, [&clics] { ++clics; });
        boton->show();
        boton->setFocus();
        QTRY_VERIFY(boton->hasFocus());
        teclear(kCodigo, kPausaLector);
        QCOMPARE(clics, 0);
        QCOMPARE(mensajeDelAviso(), EntradaLectorTeclado::textoRechazo(kCodigo));
        QVERIFY(entregados_.isEmpty());

        int enviados = 0;
        connect(campoInicio_, &QLineEdit::returnPressed, this, [&enviados] { ++enviados; });
        campoInicio_->setFocus();
        teclear(kCodigo, kPausaLector);
        QCOMPARE(campoInicio_->text(), kCodigo);
        QCOMPARE(enviados, 1);
        QVERIFY(entregados_.isEmpty());
    }

    // Un campo de una página oculta que pide el foco (el buscador que se enfoca solo al
    // construirse) no se lo quita a lo que se ve; tras cada cambio de página el foco está en
    // algo visible, y lo tecleado no llega a la página de atrás.
    void focoNuncaEnUnaPaginaOculta() {
        pila_->setCurrentWidget(paginaInicio_);
        campoInicio_->setFocus();
        QTRY_VERIFY(campoInicio_->hasFocus());
        buscador_->setFocus();
        QVERIFY(campoInicio_->hasFocus());
        QApplication::focusWidget()->clearFocus();
        buscador_->setFocus();
        QVERIFY(focoVisible());
        teclear(QStringLiteral("HOLA"), kPausaPersona);
        QCOMPARE(buscador_->text(), QString());
        // Con un diálogo abierto, el foco sigue en el campo del diálogo donde se escribía.
        {
            auto d = abrirDialogo(ventana_.get(), TipoDialogo::campoSinCodigos);
            auto* segundo = new QLineEdit;
            d->dialogo->columna()->addWidget(segundo);
            segundo->show();
            segundo->setFocus();
            QTRY_VERIFY(segundo->hasFocus());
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
        fuera->setFocus();
        QTRY_VERIFY(fuera->hasFocus());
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
