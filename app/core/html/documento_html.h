#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace nuvra {

// Un nodo del árbol de un documento HTML: el documento, un elemento (etiqueta en
// minúsculas y sus atributos), un texto (ya sin entidades) o un comentario.
class NodoHtml {
public:
    enum class Tipo { documento, elemento, texto, comentario };

    explicit NodoHtml(Tipo tipo, QString etiqueta = {})
        : tipo_(tipo), etiqueta_(std::move(etiqueta)) {}

    Tipo tipo() const { return tipo_; }
    bool esElemento() const { return tipo_ == Tipo::elemento; }
    bool esElemento(const QString& etiqueta) const { return esElemento() && etiqueta_ == etiqueta; }
    bool esTexto() const { return tipo_ == Tipo::texto; }
    const QString& etiqueta() const { return etiqueta_; }
    const QString& texto() const { return texto_; }

    // El valor del atributo (el nombre en minúsculas); vacío si no está.
    QString atributo(const QString& nombre) const;
    bool tieneAtributo(const QString& nombre) const;
    const QList<QPair<QString, QString>>& atributos() const { return atributos_; }
    // Las clases del atributo class, en orden.
    QStringList clases() const;

    const std::vector<std::unique_ptr<NodoHtml>>& hijos() const { return hijos_; }
    NodoHtml* padre() const { return padre_; }

    // Todo el texto de los nodos de texto de debajo, en orden, tal cual.
    QString textoContenido() const;

    // El primer elemento con esa etiqueta, buscando en profundidad.
    const NodoHtml* buscar(const QString& etiqueta) const;

private:
    friend class LectorHtml;

    Tipo tipo_;
    QString etiqueta_;
    QString texto_;
    QList<QPair<QString, QString>> atributos_;
    std::vector<std::unique_ptr<NodoHtml>> hijos_;
    NodoHtml* padre_ = nullptr;
};

// Lector tolerante de HTML: acepta cualquier texto y arma un árbol con las reglas de
// HTML5 que importan a las descripciones y los informes (elementos vacíos, párrafos y
// elementos de lista que se cierran solos, texto crudo de script y style, entidades).
// El documento siempre tiene html > head y body; lo que no es de head va al body.
// Ningún elemento queda a más de profundidadMaximaHtml niveles bajo el body: las etiquetas
// más hondas no se abren, y lo que traían queda en su padre.
inline constexpr qsizetype profundidadMaximaHtml = 100;

class DocumentoHtml {
public:
    static DocumentoHtml parsear(const QString& html);

    const NodoHtml& raiz() const { return *raiz_; }
    const NodoHtml* body() const { return body_; }
    // Si algún elemento no se abrió por pasar de profundidadMaximaHtml.
    bool recortado() const { return recortado_; }

private:
    std::unique_ptr<NodoHtml> raiz_;
    NodoHtml* body_ = nullptr;
    bool recortado_ = false;
    friend class LectorHtml;
};

// El HTML de fuera listo para el lector de Qt (QTextDocument), que con miles de elementos
// anidados tarda decenas de segundos: tal cual si no pasa del tope de profundidad, y si pasa,
// escrito de nuevo desde lo que leyó DocumentoHtml.
QString htmlConProfundidadAcotada(const QString& html);

// Decodifica las entidades de un texto HTML (&amp;, &nbsp;, &#241;, &#xF1;…).
QString decodificarEntidadesHtml(const QString& texto);

// Escapa un texto para ponerlo dentro de HTML (también entre comillas de atributo).
QString escaparHtml(const QString& texto);

} // namespace nuvra
