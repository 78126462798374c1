/*
 * Builds the small widgets that configuration screens are put together from, carrying their look
 * in dynamic properties such as estiloTexto, tarjeta and tipo. Most pieces are born without a
 * parent, so the caller has to place them in a layout or parent them for Qt to delete them. boton
 * and ocupar work as a pair through the icono property and a child named girando; segmentos and
 * marcarValor do the same through each button's valor property.
 */
#include "modulos/configuracion/piezas_configuracion.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/indicador_circular.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace nuvra::piezas_configuracion {

QLabel* texto(const QString& t, const char* estilo, const QString& nombre) {
    auto* l = new QLabel(t);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    l->setWordWrap(true);
    // Plain text keeps a string that contains angle brackets from being rendered as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLabel* tituloSeccion(const QString& t) {
    auto* l = texto(t, "tituloMediano");
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QFrame* tarjeta(const QString& nombre) {
    auto* f = new QFrame;
    f->setObjectName(nombre);
    f->setProperty("tarjeta", true);
    return f;
}

QFrame* divisor() {
    auto* d = new QFrame;
    d->setProperty("divisor", true);
    return d;
}

QCheckBox* interruptor(QLayout* col, const QString& titulo, const QString& subtitulo, const QString& nombre,
                       QLabel** sub) {
    auto* caja = new QCheckBox(titulo);
    caja->setObjectName(nombre);
    col->addWidget(caja);
    auto* s = texto(subtitulo, "cuerpoPequeno", nombre + QStringLiteral("Sub"));
    s->setContentsMargins(24, 0, 0, 0);
    col->addWidget(s);
    if (sub) *sub = s;
    return caja;
}

namespace {

// En un botón lleno el fondo es el color primario: el ícono va en el color que se lee encima.
QColor colorIconoBoton(const QPushButton* b) {
    const auto& col = AppTheme::actual().colores;
    return b->property("tipo").toString() == u"lleno" ? col.onPrimary : col.primary;
}

} // namespace

QPushButton* boton(const QString& t, const QString& nombre, const char* tipo, const QString& icono) {
    auto* b = new QPushButton(t);
    b->setObjectName(nombre);
    b->setProperty("tipo", QString::fromLatin1(tipo));
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    if (!icono.isEmpty()) {
        b->setProperty("icono", icono);
        // tipo has to be set by now, because colorIconoBoton reads it: lleno gives onPrimary,
        // anything else primary.
        b->setIcon(iconoMaterial(icono, colorIconoBoton(b), 18));
    }
    // Being a child of the button, it is deleted with it; ocupar finds it by its object name.
    auto* gira = new IndicadorCircular(16, 2, b);
    gira->setObjectName(QStringLiteral("girando"));
    gira->move(10, 10);
    gira->hide();
    return b;
}

void ocupar(QPushButton* b, bool ocupado) {
    b->setEnabled(!ocupado);
    if (auto* g = b->findChild<IndicadorCircular*>(QStringLiteral("girando"))) g->setVisible(ocupado);
    // The icon name kept by boton lets the icon be drawn again when the work ends, in the theme
    // colours of that moment.
    const QString icono = b->property("icono").toString();
    if (!icono.isEmpty())
        b->setIcon(ocupado ? QIcon() : iconoMaterial(icono, colorIconoBoton(b), 18));
}

QButtonGroup* segmentos(QWidget* dueno, QHBoxLayout* fila, const QString& nombre,
                        const QList<std::pair<QString, QString>>& opciones) {
    auto* g = new QButtonGroup(dueno);
    g->setExclusive(true);
    int id = 0;
    for (const auto& [textoBoton, valor] : opciones) {
        auto* b = new QPushButton(textoBoton);
        b->setObjectName(nombre + valor);
        b->setProperty("tipo", QStringLiteral("segmento"));
        b->setProperty("valor", valor);
        b->setCheckable(true);
        b->setAutoDefault(false);
        // Ids follow the order of opciones from 0, so the third option has id 2.
        g->addButton(b, id++);
        fila->addWidget(b);
    }
    fila->addStretch(1);
    return g;
}

void marcarValor(QButtonGroup* g, const QString& valor) {
    // Only the group's signals are held back, so code listening to the group does not take this
    // for a user's choice. A value that matches no button leaves the current mark as it was.
    const QSignalBlocker bloqueo(g);
    for (auto* b : g->buttons())
        if (b->property("valor").toString() == valor) b->setChecked(true);
}

} // namespace nuvra::piezas_configuracion
