/*
 * Builds the small pieces that forms share: a wrapping field label, a stack that swaps a loading
 * page for the form, and a title with its value. No font is set here; each label carries its text
 * role in the "estiloTexto" property. The label and the stack come back without a parent, so the
 * caller has to place them in one.
 */
#include "core/ui/partes_formulario.h"

#include "core/theme/app_theme.h"
#include "core/ui/indicador_circular.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

QLabel* etiquetaCampoFormulario(const QString& texto) {
    auto* l = new QLabel(texto);
    l->setProperty("estiloTexto", nombreRolTexto(RolTexto::etiquetaGrande));
    l->setWordWrap(true);
    return l;
}

QStackedWidget* pilaCargandoYFormulario(const QString& nombreCargando, const QString& nombreDesplaza,
                                        const std::function<QWidget*()>& construirFormulario) {
    auto* pila = new QStackedWidget;
    pila->addWidget(paginaCargandoCentrada(nombreCargando));
    auto* desliza = new QScrollArea;
    desliza->setObjectName(nombreDesplaza);
    desliza->setWidgetResizable(true);
    desliza->setFrameShape(QFrame::NoFrame);
    desliza->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The form is built right here, while page 0 is still showing, so its widgets already exist
    // when the record arrives.
    desliza->setWidget(construirFormulario());
    pila->addWidget(desliza);
    return pila;
}

TituloYValor agregarTituloYValor(QBoxLayout* fila, const QString& titulo) {
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    TituloYValor r;
    r.titulo = new QLabel(titulo);
    r.titulo->setProperty("estiloTexto", nombreRolTexto(RolTexto::cuerpoPequeno));
    r.valor = new QLabel;
    r.valor->setObjectName(QStringLiteral("valor"));
    r.valor->setProperty("estiloTexto", nombreRolTexto(RolTexto::cuerpoGrande));
    textos->addWidget(r.titulo);
    textos->addWidget(r.valor);
    fila->addLayout(textos, 1);
    return r;
}

} // namespace nuvra
