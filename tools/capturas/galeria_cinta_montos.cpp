// Los montos alineados de la cinta: la tabla de montos en una columna sin rayas y en otra
// con la raya bajo el último renglón y la raya gruesa sobre el total. El millón y el total
// no caben en los 96 px de siempre: la columna crece hasta ellos y se ven enteros.

#include "core/theme/app_theme.h"
#include "galeria.h"
#include "modulos/ventas/cobranza/cinta/monto_cinta_alineado.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

QFrame* columnaMontosCinta(const QString& titulo, bool conRayas) {
    static const QList<QPair<double, QString>> renglones{{1234.5, QStringLiteral("recarga")},
                                                         {-200, QStringLiteral("abono")},
                                                         {0, QStringLiteral("ajuste")},
                                                         {1234567.89, QStringLiteral("obra")},
                                                         {-0.004, QStringLiteral("redondeo")}};
    const TemaApp& tema = AppTheme::actual();
    auto* t = new QFrame;
    t->setProperty("tarjeta", true);
    auto* c = new QVBoxLayout(t);
    c->setContentsMargins(18, 16, 18, 18);
    c->setSpacing(8);
    auto* l = new QLabel(titulo);
    l->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    c->addWidget(l);
    auto* rejilla = new QGridLayout;
    rejilla->setHorizontalSpacing(12);
    rejilla->setVerticalSpacing(2);
    double total = 0;
    for (int i = 0; i < renglones.size(); ++i) {
        const auto& [monto, concepto] = renglones[i];
        total += monto;
        const bool ultimo = i == renglones.size() - 1;
        rejilla->addWidget(new MontoCintaAlineado(monto, tema.textos.cuerpoMediano, {.subrayar = conRayas && ultimo}),
                           i, 0);
        rejilla->addWidget(new QLabel(concepto), i, 1);
    }
    EstiloTexto negrita = tema.textos.cuerpoGrande;
    negrita.peso = 700;
    rejilla->addWidget(new MontoCintaAlineado(total, negrita, {.lineaSuperior = conRayas}), renglones.size(), 0);
    auto* etiqueta = new QLabel(QStringLiteral("Total"));
    etiqueta->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
    rejilla->addWidget(etiqueta, renglones.size(), 1);
    rejilla->setColumnStretch(1, 1);
    c->addLayout(rejilla);
    c->addStretch();
    return t;
}

QWidget* galeriaMontosCinta() {
    auto* w = new QWidget;
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(16, 16, 16, 16);
    fila->setSpacing(16);
    fila->addWidget(columnaMontosCinta(QStringLiteral("Sin rayas"), false));
    fila->addWidget(columnaMontosCinta(QStringLiteral("Con rayas"), true));
    fila->addStretch();
    fila->setAlignment(Qt::AlignTop);
    return w;
}

} // namespace

NUVRA_CAPTURA(cintaMontos, {QStringLiteral("cinta-montos"), galeriaMontosCinta, {}, 0})
