// El editor de descripciones con su barra y la vista de una descripción ya guardada.

#include "core/ui/descripcion_articulo_editor.h"
#include "galeria.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Shows the description editor above the read-only view, both fed with this same HTML, so that the
// two renderings can be compared in one capture. The sample mixes a heading, bold text, a link, an
// ordinary list and a list with a checked item marked by data-checked. No service or controller
// takes part.
const QString kMuestra = QStringLiteral(
    u"<h2>Taladro percutor 1/2\"</h2><p>Motor de <strong>750 W</strong> con velocidad variable y "
    u"reversa. <a href=\"https://nuvra.mx/taladros\">Ficha técnica</a></p>"
    u"<ul><li>Mandril de 13 mm</li><li>Empuñadura auxiliar</li></ul>"
    u"<ul><li data-checked=\"true\">Incluye estuche</li></ul>");

QWidget* galeriaDescripcion() {
    auto* w = new QWidget;
    auto* c = new QVBoxLayout(w);
    c->setContentsMargins(20, 16, 20, 16);
    c->setSpacing(12);
    auto* titulo = new QLabel(QStringLiteral(u"Descripción del artículo"));
    titulo->setProperty("estiloTexto", QStringLiteral("tituloGrande"));
    c->addWidget(titulo);
    DescripcionArticuloEditor::Opciones op;
    op.htmlInicial = kMuestra;
    op.mostrarPestanaHtml = true;
    // Saving does nothing here. The co_return is what makes the lambda a coroutine, as the
    // returned task requires.
    op.alGuardar = []() -> QCoro::Task<> { co_return; };
    c->addWidget(new DescripcionArticuloEditor(op));
    auto* vista = new QLabel(QStringLiteral("Vista"));
    vista->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    c->addWidget(vista);
    c->addWidget(new DescripcionArticuloVista(kMuestra));
    // Leaves the spare height at the end so the blocks stay together at the top.
    c->addStretch(1);
    return w;
}

} // namespace

NUVRA_CAPTURA(kitDescripcion, {QStringLiteral("kit-descripcion"), galeriaDescripcion, {}, 720, {}, true})
