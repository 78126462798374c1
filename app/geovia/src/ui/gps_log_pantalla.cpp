#include "geovia/src/ui/gps_log_pantalla.h"

#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "geovia/src/diagnostics/gps_capture_log_service.h"
#include "geovia/src/ui/gps_comparacion_controller.h"
#include "geovia/src/ui/gps_comparacion_pantalla.h"
#include "geovia/src/ui/gps_log_controller.h"
#include "marco/aplicacion.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "routes/app_pages.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenConsola = QStringLiteral("GpsLogPantalla");
const QColor kFondo(0x0D, 0x11, 0x0D);
const QColor kTexto(0xCC, 0xCC, 0xCC);
const QColor kAcento(0x39, 0xFF, 0x14);
const QColor kGris(0x88, 0x88, 0x88);

QFont fuenteConsola(int puntos) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setFamilies({QStringLiteral("Liberation Mono"), f.family()});
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(puntos);
    return f;
}

QString botonConsolaCss() {
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2; border-radius: 6px;"
                          " padding: 8px 12px; } QPushButton:hover { border-color: %1; }")
        .arg(kTexto.name(), kGris.name());
}

} // namespace

QColor LineaGps::colorEvento(const QString& evento) {
    if (evento == u"enviado") return QColor(0x66, 0xBB, 0x6A);
    if (evento == u"encolado") return QColor(0xFF, 0xB7, 0x4D);
    if (evento == u"error") return QColor(0xEF, 0x53, 0x50);
    if (evento == u"despertador") return QColor(0xBA, 0x68, 0xC8);
    if (evento == u"permiso") return QColor(0xFF, 0x8A, 0x65);
    return QColor(0x4F, 0xC3, 0xF7);
}

QString LineaGps::html(const GpsLogEntrada& e) {
    const QString texto = e.lineaResumen();
    const QString marca = u'[' + e.ev + u']';
    const int i = texto.indexOf(marca);
    if (i < 0) return texto.toHtmlEscaped();
    return texto.left(i).toHtmlEscaped() +
           QStringLiteral("<span style=\"font-weight:700; color:%1\">").arg(colorEvento(e.ev).name()) +
           marca.toHtmlEscaped() + QStringLiteral("</span>") + texto.mid(i + marca.size()).toHtmlEscaped();
}

GpsLogPantalla::GpsLogPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<GpsLogController>()) {
    setObjectName(QStringLiteral("gpsLogPantalla"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kFondo);
    pal.setColor(QPalette::WindowText, kTexto);
    setPalette(pal);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* comparar = new BotonIcono(QStringLiteral("compare_arrows"), QStringLiteral("Comparar dispositivo vs nube"),
                                    QStringLiteral("compararNube"));
    auto* probar = new BotonIcono(QStringLiteral("my_location"), QStringLiteral("Probar captura ahora"),
                                  QStringLiteral("probarCaptura"));
    AppTituloAppbar::Opciones ob;
    ob.acciones = {comparar, probar};
    ob.fondo = QColor(0x1A, 0x1F, 0x1A);
    ob.frente = kTexto;
    ob.ruta = QStringLiteral("/gps-log");
    col->addWidget(new AppTituloAppbar(QStringLiteral("Consola GPS"), ob, this));

    estado_ = new QLabel;
    estado_->setObjectName(QStringLiteral("estadoConsola"));
    estado_->setFont(fuenteConsola(11));
    estado_->setWordWrap(true);
    estado_->setContentsMargins(12, 8, 12, 4);
    estado_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(kAcento.name()));
    col->addWidget(estado_);

    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("tiraDiasConsola"));
    desplazable->setFixedHeight(40);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidgetResizable(true);
    desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    desplazable->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    tiraDias_ = new QWidget;
    filaDias_ = new QHBoxLayout(tiraDias_);
    filaDias_->setContentsMargins(12, 0, 12, 0);
    filaDias_->setSpacing(6);
    desplazable->setWidget(tiraDias_);
    col->addWidget(desplazable);

    area_ = new QStackedWidget;
    auto* giro = new IndicadorCircular(36, 3);
    giro->setObjectName(QStringLiteral("cargandoConsola"));
    auto* envolturaGiro = new QWidget;
    auto* cg = new QVBoxLayout(envolturaGiro);
    cg->addWidget(giro, 0, Qt::AlignCenter);
    area_->addWidget(envolturaGiro);
    auto* vacio = new QLabel(QStringLiteral("Sin registros GPS este día.\nCon sesión abierta las capturas aparecen aquí en vivo."));
    vacio->setObjectName(QStringLiteral("vacioConsola"));
    vacio->setAlignment(Qt::AlignCenter);
    vacio->setWordWrap(true);
    vacio->setFont(fuenteConsola(12));
    vacio->setStyleSheet(QStringLiteral("QLabel { color: %1; padding: 16px; }").arg(kGris.name()));
    area_->addWidget(vacio);
    lineas_ = new QTextBrowser;
    lineas_->setObjectName(QStringLiteral("lineasConsola"));
    lineas_->setReadOnly(true);
    lineas_->setOpenLinks(false);
    lineas_->setFrameShape(QFrame::NoFrame);
    lineas_->setFont(fuenteConsola(12));
    lineas_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lineas_->setStyleSheet(QStringLiteral("QTextBrowser { background: %1; color: %2; padding: 8px; }")
                               .arg(kFondo.name(), kTexto.name()));
    lineas_->viewport()->installEventFilter(this);
    area_->addWidget(lineas_);
    col->addWidget(area_, 1);
    c_->adjuntarBarra(lineas_->verticalScrollBar());

    auto* pie = new QWidget;
    pie->setObjectName(QStringLiteral("pieConsola"));
    auto* fila = new QHBoxLayout(pie);
    fila->setContentsMargins(12, 8, 12, 12);
    fila->setSpacing(8);
    auto* copiar = new QPushButton(iconoMaterial(QStringLiteral("content_copy"), kTexto, 18), QStringLiteral("Copiar todo"));
    copiar->setObjectName(QStringLiteral("copiarTodo"));
    auto* limpiar = new QPushButton(iconoMaterial(QStringLiteral("delete"), kTexto, 18), QStringLiteral("Limpiar"));
    limpiar->setObjectName(QStringLiteral("limpiarDia"));
    for (QPushButton* b : {copiar, limpiar}) {
        b->setStyleSheet(botonConsolaCss());
        fila->addWidget(b, 1);
    }
    autoScroll_ = new QToolButton;
    autoScroll_->setObjectName(QStringLiteral("alternarAutoScroll"));
    autoScroll_->setToolTip(QStringLiteral("Auto-scroll"));
    autoScroll_->setAccessibleName(QStringLiteral("Auto-scroll"));
    autoScroll_->setAutoRaise(true);
    autoScroll_->setIconSize(QSize(24, 24));
    fila->addWidget(autoScroll_);
    col->addWidget(pie);

    QPointer<GpsLogController> c = c_;
    connect(copiar, &QPushButton::clicked, this, [c] {
        if (c) lanzar(c->copiarTodo(), kOrigenConsola);
    });
    connect(limpiar, &QPushButton::clicked, this, [c] {
        if (c) lanzar(c->limpiarDia(), kOrigenConsola);
    });
    connect(autoScroll_, &QToolButton::clicked, this, [c] {
        if (c) c->alternarAutoScroll();
    });
    connect(probar, &QToolButton::clicked, this, [c] {
        if (c) lanzar(c->probarCaptura(), kOrigenConsola);
    });
    connect(comparar, &QToolButton::clicked, this, [this] {
        GpsComparacionBinding().dependencies();
        auto abrir = [](QWidget* yo) -> QCoro::Task<> {
            auto pagina = AppModalPantallaCompleta::mostrar<bool>(
                [](PaginaModal&) -> QWidget* { return new GpsComparacionPantalla; },
                QStringLiteral("GPS · dispositivo vs nube"), {{}, {}, yo});
            co_await std::move(pagina);
            Registro::instancia().quitar<GpsComparacionController>({}, true);
        };
        lanzar(abrir(this), kOrigenConsola);
    });

    GpsCaptureLogService& log = c_->log();
    alCambiar(this, log.entradas, [this](const auto&) { redibujarLineas_(); redibujarEstado_(); });
    alCambiar(this, log.cargando, [this](bool) { redibujarLineas_(); });
    alCambiar(this, log.dias, [this](const auto&) { redibujarDias_(); });
    alCambiar(this, log.diaSeleccionado, [this](const auto&) { redibujarDias_(); redibujarEstado_(); });
    alCambiar(this, c_->autoScroll, [this](bool) {
        redibujarEstado_();
        if (c_->autoScroll.value()) {
            QPointer<GpsLogController> c = c_;
            AplicacionNuvra::alTerminarFotograma(this, [c] {
                if (c) c->desplazarAlFinal();
            });
        }
    });
    redibujarDias_();
    redibujarLineas_();
    redibujarEstado_();
}

bool GpsLogPantalla::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == lineas_->viewport() && evento->type() == QEvent::MouseButtonPress) c_->pausarAutoScrollParaSeleccion();
    return QWidget::eventFilter(objeto, evento);
}

void GpsLogPantalla::redibujarEstado_() {
    const GpsCaptureLogService& log = c_->log();
    estado_->setText(QStringLiteral("Nuvra> gps | día: ") + log.diaSeleccionado.value() + QStringLiteral(" | ") +
                     QString::number(log.entradas.value().size()) + QStringLiteral(" lineas | auto-scroll: ") +
                     (c_->autoScroll.value() ? QStringLiteral("ON") : QStringLiteral("OFF")));
    const bool on = c_->autoScroll.value();
    autoScroll_->setIcon(on ? iconoMaterial(QStringLiteral("vertical_align_bottom"), kAcento, 24)
                            : iconoMaterial(QStringLiteral("pause"), kGris, 24));
}

void GpsLogPantalla::redibujarDias_() {
    while (QLayoutItem* it = filaDias_->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    const GpsCaptureLogService& log = c_->log();
    const QString elegido = log.diaSeleccionado.value();
    QPointer<GpsLogController> c = c_;
    int i = 0;
    for (const QString& d : log.dias.value()) {
        auto* b = new QPushButton(d);
        b->setObjectName(QStringLiteral("diaConsola%1").arg(i++));
        b->setProperty("dia", d);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        QFont f = fuenteConsola(11);
        f.setBold(d == elegido);
        f.setUnderline(d == elegido);
        b->setFont(f);
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 4px 6px; }")
                             .arg((d == elegido ? kAcento : kGris).name()));
        connect(b, &QPushButton::clicked, this, [c, d] {
            if (c) lanzar(c->cargarDiaDesdeTira(d), kOrigenConsola);
        });
        filaDias_->addWidget(b);
    }
    filaDias_->addStretch(1);
}

void GpsLogPantalla::redibujarLineas_() {
    const GpsCaptureLogService& log = c_->log();
    const QList<GpsLogEntrada> entradas = log.entradas.value();
    if (log.cargando.value()) {
        area_->setCurrentIndex(0);
        return;
    }
    if (entradas.isEmpty()) {
        area_->setCurrentIndex(1);
        lineas_->clear();
        lineasMostradas_ = 0;
        diaMostrado_ = log.diaSeleccionado.value();
        return;
    }
    area_->setCurrentIndex(2);
    // Las líneas nuevas del mismo día se agregan; otro día o una lista más corta se rehace.
    // El tope de renglones del día puede soltar los viejos: entonces tampoco se agrega.
    const bool mismoPrincipio = lineasMostradas_ == 0 || (entradas.size() >= lineasMostradas_ &&
                                                          entradas.at(lineasMostradas_ - 1) == ultimaMostrada_);
    if (diaMostrado_ != log.diaSeleccionado.value() || !mismoPrincipio) {
        lineas_->clear();
        lineasMostradas_ = 0;
        diaMostrado_ = log.diaSeleccionado.value();
    }
    QTextCursor cursor(lineas_->document());
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat bloque;
    bloque.setLineHeight(135, QTextBlockFormat::ProportionalHeight);
    bloque.setBottomMargin(2);
    for (qsizetype i = lineasMostradas_; i < entradas.size(); ++i) {
        if (i > 0) cursor.insertBlock(bloque);
        else cursor.setBlockFormat(bloque);
        cursor.insertHtml(LineaGps::html(entradas.at(i)));
    }
    lineasMostradas_ = static_cast<int>(entradas.size());
    ultimaMostrada_ = entradas.last();
    if (c_->autoScroll.value()) {
        QPointer<GpsLogController> c = c_;
        AplicacionNuvra::alTerminarFotograma(this, [c] {
            if (c) c->desplazarAlFinal();
        });
    }
}

} // namespace nuvra

NUVRA_RUTA(gpsLog, QStringLiteral("/gps-log"), [] { return new nuvra::GpsLogPantalla; },
           [] { nuvra::GpsLogBinding().dependencies(); })
