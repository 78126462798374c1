#include "geovia/src/ui/gps_comparacion_pantalla.h"

#include "core/theme/icono_material.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"
#include "geovia/src/archive/gps_dia_archivo_service.h"
#include "geovia/src/ui/gps_comparacion_controller.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenComparacion = QStringLiteral("GpsComparacion");
const QColor kFondoC(0x0D, 0x11, 0x0D);
const QColor kTextoC(0xCC, 0xCC, 0xCC);
const QColor kVerdeC(0x39, 0xFF, 0x14);
const QColor kGrisC(0x88, 0x88, 0x88);

QFont monoComparacion(int puntos, bool negrita = false) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setFamilies({QStringLiteral("Liberation Mono"), f.family()});
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(puntos);
    f.setBold(negrita);
    return f;
}

QLabel* etiquetaC(const QString& texto, const QString& nombre, QColor color, int puntos = 11) {
    auto* l = new QLabel(texto);
    l->setObjectName(nombre);
    l->setWordWrap(true);
    l->setFont(monoComparacion(puntos));
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(color.name()));
    return l;
}

} // namespace

QColor GpsComparacionPantalla::colorSeveridad(GpsDiscrepanciaSeveridad s) {
    switch (s) {
    case GpsDiscrepanciaSeveridad::grave:
        return QColor(0xFF, 0x55, 0x55);
    case GpsDiscrepanciaSeveridad::pendiente:
        return QColor(0xFF, 0xB8, 0x6C);
    case GpsDiscrepanciaSeveridad::esperado:
        return QColor(0xCC, 0xCC, 0xCC);
    case GpsDiscrepanciaSeveridad::soloNube:
        return QColor(0x8B, 0xE9, 0xFD);
    case GpsDiscrepanciaSeveridad::desfase:
        return QColor(0xFF, 0x79, 0xC6);
    }
    return kTextoC;
}

GpsComparacionPantalla::GpsComparacionPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<GpsComparacionController>()) {
    setObjectName(QStringLiteral("gpsComparacionPantalla"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kFondoC);
    pal.setColor(QPalette::WindowText, kTextoC);
    setPalette(pal);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);

    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("tiraDiasComparacion"));
    desplazable->setFixedHeight(40);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidgetResizable(true);
    desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* tira = new QWidget;
    filaDias_ = new QHBoxLayout(tira);
    filaDias_->setContentsMargins(0, 0, 0, 0);
    filaDias_->setSpacing(6);
    desplazable->setWidget(tira);
    col->addWidget(desplazable);

    auto* comparar = new QPushButton(iconoMaterial(QStringLiteral("compare_arrows"), QColor(0x0D, 0x11, 0x0D), 18),
                                     QStringLiteral("Comparar con nube"));
    comparar->setObjectName(QStringLiteral("compararConNube"));
    comparar->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: #0D110D; border: none; border-radius: 6px;"
                                           " padding: 10px; font-weight: 600; }")
                                .arg(kVerdeC.name()));
    col->addWidget(comparar);

    estado_ = new QStackedWidget;
    auto* giro = new QWidget;
    auto* cg = new QVBoxLayout(giro);
    cg->setContentsMargins(0, 0, 0, 0);
    cg->addWidget(new IndicadorCircular(28, 3), 0, Qt::AlignCenter);
    estado_->addWidget(giro);
    error_ = etiquetaC({}, QStringLiteral("errorComparacion"), QColor(0xFF, 0x55, 0x55));
    estado_->addWidget(error_);
    auto* pista = etiquetaC(QStringLiteral("Elige un día y pulsa Comparar.\nCompara el archivo local del dispositivo con tu "
                                           "historial en el servidor."),
                            QStringLiteral("pistaComparacion"), kGrisC);
    pista->setAlignment(Qt::AlignCenter);
    estado_->addWidget(pista);
    auto* conResultado = new QWidget;
    auto* cr = new QVBoxLayout(conResultado);
    cr->setContentsMargins(0, 0, 0, 0);
    resumen_ = etiquetaC({}, QStringLiteral("resumenComparacion"), kVerdeC);
    aviso_ = etiquetaC(QStringLiteral("AVISO: pocos anclajes BD; desfases pueden ser falsos."),
                       QStringLiteral("avisoAnclajes"), QColor(0xFF, 0xB8, 0x6C));
    cr->addWidget(resumen_);
    cr->addWidget(aviso_);
    estado_->addWidget(conResultado);
    col->addWidget(estado_);

    chips_ = new QWidget;
    auto* filaChips = new FilaAjustable(chips_, 6, Qt::AlignLeft);
    filaChips->setContentsMargins(0, 0, 0, 0);
    struct Chip {
        const char* nombre;
        QString texto;
        GpsDiscrepanciaSeveridad s;
        QProperty<bool>* bandera;
    };
    const QList<Chip> lista{{"chipGrave", QStringLiteral("grave"), GpsDiscrepanciaSeveridad::grave, &c_->verGrave},
                            {"chipPendiente", QStringLiteral("pendiente"), GpsDiscrepanciaSeveridad::pendiente, &c_->verPendiente},
                            {"chipSoloNube", QStringLiteral("solo-nube"), GpsDiscrepanciaSeveridad::soloNube, &c_->verSoloNube},
                            {"chipDesfase", QStringLiteral("desfase"), GpsDiscrepanciaSeveridad::desfase, &c_->verDesfase}};
    for (const Chip& ch : lista) {
        auto* b = new QPushButton(ch.texto);
        b->setObjectName(QString::fromLatin1(ch.nombre));
        b->setCheckable(true);
        b->setChecked(ch.bandera->value());
        b->setFont(monoComparacion(10));
        const QColor color = colorSeveridad(ch.s);
        QColor relleno = color;
        relleno.setAlphaF(0.2);
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid #444444;"
                                        " border-radius: 14px; padding: 4px 10px; }"
                                        "QPushButton:checked { color: %2; background: %3; border-color: %2; }")
                             .arg(kGrisC.name(), color.name(), relleno.name(QColor::HexArgb)));
        QProperty<bool>* bandera = ch.bandera;
        connect(b, &QPushButton::toggled, this, [bandera, b, color](bool on) {
            *bandera = on;
            b->setIcon(on ? iconoMaterial(QStringLiteral("check"), color, 14) : QIcon());
        });
        b->setIcon(b->isChecked() ? iconoMaterial(QStringLiteral("check"), color, 14) : QIcon());
        botonesChip_ << b;
        filaChips->addWidget(b);
        alCambiar(this, *ch.bandera, [this](bool) { redibujarLista_(); });
    }
    col->addWidget(chips_);

    listaArea_ = new QStackedWidget;
    listaArea_->addWidget(new QWidget);
    auto* sinHallazgos = etiquetaC(QStringLiteral("Sin discrepancias en los filtros activos."),
                                   QStringLiteral("sinDiscrepancias"), kVerdeC);
    sinHallazgos->setAlignment(Qt::AlignCenter);
    listaArea_->addWidget(sinHallazgos);
    lista_ = new QListWidget;
    lista_->setObjectName(QStringLiteral("discrepanciasComparacion"));
    lista_->setFont(monoComparacion(10));
    lista_->setWordWrap(true);
    lista_->setUniformItemSizes(false);
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setStyleSheet(QStringLiteral("QListWidget { background: %1; }").arg(kFondoC.name()));
    listaArea_->addWidget(lista_);
    col->addWidget(listaArea_, 1);

    auto* pie = new QHBoxLayout;
    pie->setSpacing(8);
    auto* csv = new QPushButton(iconoMaterial(QStringLiteral("table_chart"), kTextoC, 18), QStringLiteral("CSV día"));
    csv->setObjectName(QStringLiteral("compartirCsv"));
    auto* texto = new QPushButton(iconoMaterial(QStringLiteral("share"), kTextoC, 18), QStringLiteral("Comparación"));
    texto->setObjectName(QStringLiteral("compartirComparacion"));
    for (QPushButton* b : {csv, texto}) {
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2;"
                                        " border-radius: 6px; padding: 8px 12px; }")
                             .arg(kTextoC.name(), kGrisC.name()));
        pie->addWidget(b, 1);
    }
    col->addLayout(pie);

    QPointer<GpsComparacionController> c = c_;
    connect(comparar, &QPushButton::clicked, this, [c] {
        if (c) lanzar(c->comparar(), kOrigenComparacion);
    });
    connect(csv, &QPushButton::clicked, this, [c] {
        if (c) lanzar(c->compartirCsv(), kOrigenComparacion);
    });
    connect(texto, &QPushButton::clicked, this, [c] {
        if (c) lanzar(c->compartirComparacion(), kOrigenComparacion);
    });
    alCambiar(this, c_->dia, [this](const QString&) { redibujarDias_(); });
    alCambiar(this, c_->archivo().dias, [this](const QStringList&) { redibujarDias_(); });
    alCambiar(this, c_->cargando, [this](bool) { redibujarEstado_(); });
    alCambiar(this, c_->error, [this](const QString&) { redibujarEstado_(); });
    alCambiar(this, c_->resultado, [this](const auto&) {
        redibujarEstado_();
        redibujarLista_();
    });
    redibujarDias_();
    redibujarEstado_();
    redibujarLista_();
}

void GpsComparacionPantalla::redibujarDias_() {
    while (QLayoutItem* it = filaDias_->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    QPointer<GpsComparacionController> c = c_;
    const QString elegido = c_->dia.value();
    int i = 0;
    for (const QString& d : c_->archivo().dias.value()) {
        auto* b = new QPushButton(d);
        b->setObjectName(QStringLiteral("diaComparacion%1").arg(i++));
        b->setProperty("dia", d);
        b->setFlat(true);
        b->setFont(monoComparacion(11, d == elegido));
        QFont f = b->font();
        f.setUnderline(d == elegido);
        b->setFont(f);
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 4px 6px; }")
                             .arg((d == elegido ? kVerdeC : kGrisC).name()));
        connect(b, &QPushButton::clicked, this, [c, d] {
            if (c) c->seleccionarDia(d);
        });
        filaDias_->addWidget(b);
    }
    filaDias_->addStretch(1);
}

void GpsComparacionPantalla::redibujarEstado_() {
    const auto r = c_->resultado.value();
    if (c_->cargando.value()) {
        estado_->setCurrentIndex(0);
    } else if (!c_->error.value().isEmpty()) {
        error_->setText(c_->error.value());
        estado_->setCurrentIndex(1);
    } else if (!r) {
        estado_->setCurrentIndex(2);
    } else {
        resumen_->setText(r->resumenLinea());
        aviso_->setVisible(!r->hayAnclajesBd);
        estado_->setCurrentIndex(3);
    }
    chips_->setVisible(r != nullptr);
}

void GpsComparacionPantalla::redibujarLista_() {
    const auto r = c_->resultado.value();
    lista_->clear();
    if (!r) {
        listaArea_->setCurrentIndex(0);
        return;
    }
    const QList<GpsDiscrepancia> visibles = c_->discrepanciasVisibles();
    if (visibles.isEmpty()) {
        listaArea_->setCurrentIndex(1);
        return;
    }
    for (const GpsDiscrepancia& d : visibles) {
        auto* item = new QListWidgetItem(d.lineaResumen(), lista_);
        item->setForeground(colorSeveridad(d.severidad));
    }
    listaArea_->setCurrentIndex(2);
}

} // namespace nuvra
