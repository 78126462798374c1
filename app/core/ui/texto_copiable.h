#pragma once

#include <QLabel>
#include <QString>

namespace nuvra {

// Copia el valor (recortado) al portapapeles y avisa «<etiqueta> copiado». Un valor en
// blanco no copia ni avisa.
void copiarValorAlPortapapeles(const QString& etiqueta, const QString& valor);

// Un texto que copia su valor al tocarlo en cualquier parte.
class TextoCopiable : public QLabel {
    Q_OBJECT
public:
    // `textoListo`, si se da, se muestra en lugar de `texto`.
    TextoCopiable(const QString& texto, const QString& etiqueta, const QString& valor, const QString& nombre,
                  const QString& textoListo = {}, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* evento) override;

private:
    QString etiqueta_;
    QString valor_;
};

} // namespace nuvra
