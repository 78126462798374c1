#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <QWidget>
#include <memory>
#include <optional>

namespace nuvra {

// Texto que se reparte en renglones y se corta con «…» al llegar a un máximo de líneas,
// con tramos resaltados opcionales. QLabel no sabe cortar texto de varias líneas, y los
// avisos, diálogos y listas del programa lo necesitan.
class TextoLineas : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString texto READ texto WRITE setTexto)
public:
    explicit TextoLineas(const QString& texto = {}, QWidget* parent = nullptr);

    QString texto() const { return texto_; }
    void setTexto(const QString& texto);

    // Tramos con formato propio (negritas, color), en posiciones del texto.
    void setFormatos(const QList<QTextLayout::FormatRange>& formatos);
    QList<QTextLayout::FormatRange> formatos() const { return formatos_; }

    // 0: sin límite.
    void setLineasMaximas(int lineas);
    int lineasMaximas() const { return lineasMaximas_; }

    // Sin color propio se usa el del texto de la paleta.
    void setColor(const std::optional<QColor>& color);
    // El color con que se pinta el texto: el propio o el del texto de la paleta.
    QColor colorTexto() const;
    void setAlineacion(Qt::Alignment alineacion);
    // Alto de línea como múltiplo del tamaño de letra (1 = el de la fuente).
    void setAltoLinea(qreal factor);
    void setEstilo(const QFont& fuente, const std::optional<QColor>& color);

    // Renglones que se dibujan con el ancho actual, y si el texto quedó cortado.
    int lineasVisibles() const;
    bool recortado() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    struct Renglon {
        QString texto;
        QList<QTextLayout::FormatRange> formatos;
        qreal ancho = 0;
        // El renglón ya acomodado: pintar solo lo dibuja. Un escaneo repinta la pantalla y
        // acomodar cada texto en cada repintado ocupaba el hilo de la ventana.
        std::shared_ptr<const QTextLayout> acomodo;
    };
    struct Trazado {
        QList<Renglon> renglones;
        bool recortado = false;
        qreal altoRenglon = 0;
    };
    // El trazado de un ancho se guarda hasta que cambia el texto, su formato o la letra: los
    // acomodos de Qt piden el alto para el mismo ancho muchas veces al abrir una pantalla.
    const Trazado& trazar(int ancho) const;
    Trazado trazarSinGuardar(int ancho) const;
    void invalidar();
    void olvidarTrazados() const { trazados_.clear(); }

    QString texto_;
    QList<QTextLayout::FormatRange> formatos_;
    int lineasMaximas_ = 0;
    std::optional<QColor> color_;
    Qt::Alignment alineacion_ = Qt::AlignLeft;
    qreal altoLinea_ = 0;
    mutable QList<QPair<int, Trazado>> trazados_;
};

} // namespace nuvra
